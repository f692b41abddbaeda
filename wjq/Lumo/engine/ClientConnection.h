#pragma once
// What a client application says about itself when it connects. The server keeps the texts and
// reads them for nothing else.

#include "platform/WinTypes.h"

struct ClientConnection
{
    CString first;
    CString second;
};
