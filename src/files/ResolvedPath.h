// Absolute paths for what a user typed or a drop delivered, naming what the kernel would open:
// a ".." after a link leads out of the link's target, never back over the link's name.
#pragma once

#include <QString>

// The path made absolute against the current folder (or base, when given). "." and repeated
// separators are dropped; the part up to the last ".." is resolved by the file system, which
// follows links as an open would. A part that cannot be resolved is kept as it was written.
QString ResolvedPath(const QString& path, const QString& base = {});
