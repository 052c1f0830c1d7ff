"""What the BUILD files of buildstamp, palconv and vorn share: the version and the C++ options.

The test build_descriptions reads VORN_VERSION here and compares it with CMake's version.
"""

VORN_VERSION = "1.0.0"

# C++20, as CMake's build asks for it; MSVC spells the option its own way.
VORN_COPTS = select({
    "@platforms//os:windows": ["/std:c++20"],
    "//conditions:default": ["-std=c++20"],
})

# The programs load no library they use nothing of, as CMake's build links them (--as-needed,
# which it gives GNU and Clang toolchains outside Apple and Windows).
VORN_LINKOPTS = select({
    "@platforms//os:linux": ["-Wl,--as-needed"],
    "//conditions:default": [],
})

# The program NAME's version text, as CMake's build defines it.
VORN_LOCAL_DEFINES = ['VORN_VERSION=\\"%s\\"' % VORN_VERSION]
