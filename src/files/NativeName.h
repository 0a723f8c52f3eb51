// The bytes the system names a path by, and the text a path is held in, in one place. Qt would
// decode a name that is no UTF-8 text with U+FFFD in it, which names another file (and two such
// names the same one). A path's text keeps each byte that is no UTF-8 text as a lone surrogate,
// U+DC80 plus the byte, as Python's "surrogateescape" does, so the text gives its bytes back
// exactly. Every file operation of the workflows names its path through NativeName, every path
// read from the system is made through PathFromNative; Qt's own file classes and dialogs cannot
// reach such a path, and are given only what QtSpells.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

// The text of a path the system gives: its UTF-8, each byte that is no UTF-8 text escaped.
QString PathFromNative(QByteArrayView bytes);

// The bytes a path's text names: its UTF-8, each escaped byte as it was.
QByteArray NativeName(const QString& path);

// Qt's own file classes and dialogs reach what `path` names: it holds no escaped byte.
bool QtSpells(const QString& path);

// A file URL of `path` for a file manager or a drop, each byte of the name that is no UTF-8 text
// percent-encoded as it is: QUrl::fromLocalFile would mend it into another file's name.
QUrl LocalFileUrl(const QString& path);

// The path a local file URL names, by the bytes it percent-encodes (what a file manager drops);
// empty for a URL that names no local file.
QString PathOfLocalFileUrl(const QUrl& url);

// The data home's bytes as the system gives them: $XDG_DATA_HOME when it is absolute (a relative
// value is invalid by the XDG rule and ignored), else $HOME/.local/share; trailing separators
// dropped, as QDir drops them.
QByteArray DataHomeBytes();

// The data home as a path's text.
QString DataHome();
