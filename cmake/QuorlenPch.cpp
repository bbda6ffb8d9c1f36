// The target that compiles the precompiled header (cmake/QuorlenPch.h) every other target uses.
