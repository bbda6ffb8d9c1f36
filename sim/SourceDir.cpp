// The folder is compiled into this source alone, which includes nothing and takes no precompiled
// header: a build made in another folder compiles only this source again (the compiler cache hashes
// definitions), in a tenth of a second where reading Qt's headers would take seconds. SourceDir.h
// declares the function; the declaration is repeated here for that reason.
namespace SourceDir {
const char* root();
}

const char* SourceDir::root()
{
    return QUORLEN_SOURCE_DIR;
}
