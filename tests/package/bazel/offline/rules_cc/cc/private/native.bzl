"""Bazel 4's built-in providers and cc_common, under names the public files give on.

A file that defines CcInfo cannot read the built-in of the same name, so the public files load
them from here. This is the one file that names the built-ins: on Bazel 4.2.3 they are what
rules_cc's own files would give, so buildifier's advice to load them from rules_cc does not
apply to the stand-in of rules_cc itself.
"""

# buildifier: disable=native-cc-info
NativeCcInfo = CcInfo

# buildifier: disable=native-cc-common
native_cc_common = cc_common

# buildifier: disable=native-cc-debug-package-info
NativeDebugPackageInfo = DebugPackageInfo

NativeCcToolchainConfigInfo = CcToolchainConfigInfo
