"""The C++ toolchain of a rule, as rules_cc's cc/find_cc_toolchain.bzl gives it on Bazel 4."""

load("@bazel_tools//tools/cpp:toolchain_utils.bzl", _find_cpp_toolchain = "find_cpp_toolchain")

CC_TOOLCHAIN_TYPE = "@bazel_tools//tools/cpp:toolchain_type"

find_cc_toolchain = _find_cpp_toolchain

find_cpp_toolchain = _find_cpp_toolchain

# Bazel 4 has no optional toolchains: `mandatory` changes nothing there.
# buildifier: disable=unused-variable
def use_cc_toolchain(mandatory = False):
    """The toolchains a rule that finds the C++ toolchain names, for rule(toolchains = ...).

    Bazel 4 has no optional toolchains, so the toolchain is always asked for.

    Args:
      mandatory: whether the rule fails without a toolchain; Bazel 4 always asks for one.
    Returns:
      The list of the C++ toolchain type.
    """
    return [CC_TOOLCHAIN_TYPE]
