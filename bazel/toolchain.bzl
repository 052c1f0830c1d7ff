"""The vorn that vorn's rules run, resolved as a toolchain of the type //bazel:toolchain_type.

vorn_toolchain gives the vorn of a toolchain: //bazel:source_toolchain's is built from source for
the machine that runs the action, the default; a repository of vorn_installed_repository's
(//bazel:repositories.bzl) gives an installed vorn, copied into the repository, so that a
host that registers it compiles no vorn.
"""

# The type by its repository's name, which the rules of a host's packages look up too.
VORN_TOOLCHAIN_TYPE = str(Label("//bazel:toolchain_type"))

# What a rule that takes the toolchain gives rule(): Bazel 4 builds the toolchain's vorn for the
# exec configuration (rather than Bazel's host configuration) only when the rule asks, with a
# parameter that Bazel 5 made the default and Bazel 9 refuses. Bazel 6 is the first with
# config_common.toolchain_type.
VORN_TOOLCHAIN_TRANSITION = {} if hasattr(config_common, "toolchain_type") else {
    "incompatible_use_toolchain_transition": True,
}

def _vorn_toolchain_impl(ctx):
    return [platform_common.ToolchainInfo(
        vorn = struct(
            executable = ctx.executable.vorn,
            files_to_run = ctx.attr.vorn[DefaultInfo].files_to_run,
        ),
    )]

vorn_toolchain = rule(
    implementation = _vorn_toolchain_impl,
    doc = "A vorn for vorn's rules: the program `vorn`, for the toolchain() of the type " +
          "//bazel:toolchain_type.",
    attrs = {
        "vorn": attr.label(
            mandatory = True,
            executable = True,
            allow_files = True,
            cfg = "exec",
            doc = "The vorn program: a target that builds it, or the file of an installed one.",
        ),
    },
)

def vorn_of(ctx):
    """The vorn of the rule's resolved toolchain: a struct of its executable and files_to_run."""
    return ctx.toolchains[VORN_TOOLCHAIN_TYPE].vorn
