#pragma once
// The structured-storage library is set up once per process, before its first use from any thread.

void EnsureGsfLibrary();
