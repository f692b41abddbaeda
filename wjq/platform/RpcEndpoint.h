#pragma once
// Where the local sockets of the client interface live: in the user's runtime folder
// ($XDG_RUNTIME_DIR, else the runtime folder that Qt makes for the user), which only its owner
// may enter. A socket is only ever made, reused or removed there when folder and socket belong
// to the user who runs the server.

#include "platform/WinTypes.h"

#include <QString>

class RpcEndpoint
{
public:
    static QString DefaultDirectory();
    static QString Path(const QString& directory, const QString& name);

    // ERROR_SUCCESS when directory is a folder (not a link) of the effective user that nobody
    // else may write to or enter; ERROR_PATH_NOT_FOUND when it is missing, ERROR_ACCESS_DENIED
    // otherwise.
    static DWORD CheckDirectory(const QString& directory);
    // The longest path a local socket address holds.
    static int MaxPathBytes();
};
