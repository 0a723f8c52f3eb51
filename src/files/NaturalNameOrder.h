// The order in which a file manager lists the names of one folder: letters without regard to
// case, runs of the digits 0-9 by their value ("Lead 2" before "Lead 10"), files and folders
// mixed. It depends on no locale, so a scan lists the same folder the same way on every machine.
#pragma once

#include <QString>
#include <QStringView>

// Negative, zero or positive as a comes before, with or after b. Names that differ only in
// letter case or in leading zeros compare equal here.
int CompareNamesNaturally(QStringView a, QStringView b);

// A strict total order for sorting: the natural order, then the plain code-unit order between
// names that the natural order holds equal.
bool NaturalNameLess(const QString& a, const QString& b);
