#pragma once
// The program's exception lives in Ostra, so that the shared library's colour base can raise it;
// this include keeps the older include path working.

#include "Ostra/CMyException.h"
