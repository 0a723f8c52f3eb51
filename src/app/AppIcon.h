// The application icon, in every size that res/icons holds.
#pragma once

#include <QIcon>

QIcon AppIcon();
