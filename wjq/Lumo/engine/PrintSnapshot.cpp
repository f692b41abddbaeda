/*
 * Defines the virtual destructor through which implementations of the interface are deleted.
 */
#include "Lumo/engine/PrintSnapshot.h"

PrintSnapshot::~PrintSnapshot() = default;
