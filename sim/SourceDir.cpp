#include "SourceDir.h"

// The folder is compiled into this source alone, which takes no precompiled header: a build made in
// another folder compiles only this small source again, as the compiler cache hashes definitions.
const char* SourceDir::root()
{
    return QUORLEN_SOURCE_DIR;
}
