"""What a WORKSPACE host calls to declare the repositories that vorn's rules need.

    load("@vorn//bazel:repositories.bzl", "vorn_dependencies")

    vorn_dependencies()

Bzlmod hosts need none of it: MODULE.bazel declares the same.
"""

load("@bazel_tools//tools/build_defs/repo:http.bzl", "http_archive")
load("@bazel_tools//tools/build_defs/repo:utils.bzl", "maybe")

def vorn_dependencies():
    """Declares rules_cc 0.0.17, where the host has declared no rules_cc of its own.

    vorn's BUILD files load each C++ rule from its own file of rules_cc (cc/cc_binary.bzl), which
    the rules_cc of an older Bazel's own WORKSPACE lacks. platforms is Bazel's own; a host that
    builds offline gives rules_cc with --override_repository, which wins over this declaration.
    """
    maybe(
        http_archive,
        name = "rules_cc",
        urls = ["https://github.com/bazelbuild/rules_cc/releases/download/0.0.17/rules_cc-0.0.17.tar.gz"],
        sha256 = "abc605dd850f813bb37004b77db20106a19311a96b2da1c92b789da529d28fe1",
        strip_prefix = "rules_cc-0.0.17",
    )
