// The bytes the system names a path by, in one place. Qt spells a QString path as UTF-8, and a
// name that is no UTF-8 text reaches a QString with U+FFFD in it, which names another folder.
// The data home ($XDG_DATA_HOME) is the one such name Kestrune is handed to write under, so a
// path under it is named by the data home's own bytes: what Kestrune keeps there lands in the
// folder the user named, and is found there again. Every file operation of the workflows names
// its path through NativeName; the QString only shows it.
#pragma once

#include <QByteArray>
#include <QString>

// The data home's bytes as the system gives them: $XDG_DATA_HOME when it is absolute (a relative
// value is invalid by the XDG rule and ignored), else $HOME/.local/share; trailing separators
// dropped, as QDir drops them.
QByteArray DataHomeBytes();

// The data home as a path to show and to build paths under.
QString DataHome();

// The bytes `path` names: a path under the data home by the data home's own bytes, any other as
// Qt encodes it.
QByteArray NativeName(const QString& path);

// Qt's own file classes and dialogs reach what `path` names: its bytes are Qt's spelling of it.
bool QtSpells(const QString& path);
