// One preset as the Reorder dialog lists it.
#pragma once

#include <QString>

struct ReorderEntry {
    QString path;       // the preset's file; the list shows its name without ".syx"
    QString storedName; // the name inside the preset, which may differ from the file name
    QString modelName;  // "Axe-Fx II", "XL", "XL+"; empty when not known
};
