#pragma once
// Where an installed program keeps what belongs to the user who runs it: the ini in the user's
// configuration folder and the default data folder in the user's data folder, as the desktop's
// base-directory rules place them.

#include "store/datafolder.h"

#include <QString>

namespace quor {

// True when the program's folder is PREFIX/bin of an installation (PREFIX/share/quorbook beside
// it), as the package and `cmake --install` lay it out. A build tree keeps its help in bin/help.
bool runsFromInstalledLayout(const QString& programDir);

// $XDG_CONFIG_HOME/Quorbook/QuorConnect.ini; $XDG_CONFIG_HOME unset, empty or relative means
// ~/.config. Empty when no usable home folder is known.
QString userIniPath();
// $XDG_DATA_HOME/Quorbook; $XDG_DATA_HOME unset, empty or relative means ~/.local/share.
QString userDataFolder();

// Reads one ini file found at `path`: found is false when there is none. Its DataDir value is
// the data folder; a file without the key names none.
IniSearch readUserIni(const QString& path);

// Writes a fresh ini naming `dataDir` at `path` (its folder made first), replacing the file in
// one step. Returns the error text, empty on success. A folder name holding a line break is
// refused: it would write a second key into the file.
QString writeUserIni(const QString& path, const QString& dataDir);

} // namespace quor
