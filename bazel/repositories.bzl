"""What a WORKSPACE host calls: the repositories that vorn's rules need, and their toolchains.

    load("@vorn//bazel:repositories.bzl", "vorn_dependencies")

    vorn_dependencies()

vorn_installed_toolchain(), before vorn_dependencies(), has the rules run an installed vorn, so
the build compiles none. Bzlmod hosts take rules_cc and vorn built from source from MODULE.bazel.
"""

load("@bazel_tools//tools/build_defs/repo:http.bzl", "http_archive")
load("@bazel_tools//tools/build_defs/repo:utils.bzl", "maybe")

# Where the Debian package installs vorn.
_INSTALLED_VORN = "/usr/bin/vorn"

# The constraint of the machine's CPU, by what `uname -m` prints; one not named here gives the
# toolchain the operating system's constraint alone.
_CPU_CONSTRAINTS = {
    "aarch64": "@platforms//cpu:aarch64",
    "amd64": "@platforms//cpu:x86_64",
    "arm64": "@platforms//cpu:aarch64",
    "x86_64": "@platforms//cpu:x86_64",
}

# buildifier: disable=unnamed-macro
def vorn_dependencies():
    """Declares rules_cc 0.0.17 where the host has declared none, and registers vorn built from source.

    vorn's BUILD files load each C++ rule from its own file of rules_cc (cc/cc_binary.bzl), which
    the rules_cc of an older Bazel's own WORKSPACE lacks. platforms is Bazel's own; a host that
    builds offline gives rules_cc with --override_repository, which wins over this declaration.
    The toolchain of vorn built from source comes after those the host registered before the
    call, and those of --extra_toolchains: the build takes the first that fits.
    """
    maybe(
        http_archive,
        name = "rules_cc",
        urls = ["https://github.com/bazelbuild/rules_cc/releases/download/0.0.17/rules_cc-0.0.17.tar.gz"],
        sha256 = "abc605dd850f813bb37004b77db20106a19311a96b2da1c92b789da529d28fe1",
        strip_prefix = "rules_cc-0.0.17",
    )
    native.register_toolchains(str(Label("//bazel:source_toolchain")))

def _vorn_os_constraint(repository_ctx):
    name = repository_ctx.os.name.lower()
    if name.startswith("linux"):
        return "@platforms//os:linux"
    if name.startswith("mac os"):
        return "@platforms//os:osx"
    if name.startswith("windows"):
        return "@platforms//os:windows"
    return None

def _vorn_cpu_constraint(repository_ctx):
    if repository_ctx.os.name.lower().startswith("windows"):
        return None
    machine = repository_ctx.execute(["uname", "-m"])
    if machine.return_code != 0:
        return None
    return _CPU_CONSTRAINTS.get(machine.stdout.strip())

def _vorn_installed_repository_impl(repository_ctx):
    what = 'vorn_installed_repository "%s"' % repository_ctx.attr.name
    path = repository_ctx.attr.path
    if not path.startswith("/") and path[1:3] != ":/":
        fail('%s: path "%s" is relative: give the absolute path of the installed vorn' %
             (what, path))
    source = repository_ctx.path(path)
    if not source.exists:
        fail("%s: no vorn at %s: install the vorn package, or give its path" % (what, path))
    version = repository_ctx.execute([source, "--version"])
    if version.return_code != 0 or not version.stdout.startswith("vorn "):
        fail("%s: %s is no vorn: its --version printed %s%s" %
             (what, source, version.stdout, version.stderr))

    # A copy, not a link: the actions' inputs are this repository's file, whose digest is their
    # cache key on every machine, wherever vorn is installed there.
    copied = repository_ctx.execute(["cp", "--", str(source), "vorn"])
    if copied.return_code != 0:
        fail("%s: cannot copy %s: %s" % (what, source, copied.stderr))
    constraints = [
        constraint
        for constraint in [_vorn_os_constraint(repository_ctx), _vorn_cpu_constraint(repository_ctx)]
        if constraint
    ]
    repository_ctx.file("WORKSPACE", 'workspace(name = "%s")\n' % repository_ctx.attr.name)
    repository_ctx.file("BUILD.bazel", """\
# {version}, copied from {source}, as the toolchain of vorn's rules; made by {what}.
load("{toolchain_bzl}", "vorn_toolchain")

vorn_toolchain(
    name = "vorn_toolchain",
    vorn = "vorn",
)

# vorn runs on a machine of the kind that it was installed on.
toolchain(
    name = "toolchain",
    exec_compatible_with = {constraints},
    toolchain = ":vorn_toolchain",
    toolchain_type = "{toolchain_type}",
    visibility = ["//visibility:public"],
)
""".format(
        version = version.stdout.strip(),
        source = source,
        what = what,
        toolchain_bzl = str(Label("//bazel:toolchain.bzl")),
        constraints = repr(constraints),
        toolchain_type = str(Label("//bazel:toolchain_type")),
    ))

vorn_installed_repository = repository_rule(
    implementation = _vorn_installed_repository_impl,
    doc = """A repository of an installed vorn, copied in, and `:toolchain`, its toolchain for
vorn's rules, for the machines of the kind it was installed on. vorn is copied when the
repository is made: `bazel sync --only=NAME` takes a vorn installed since.""",
    attrs = {
        "path": attr.string(
            default = _INSTALLED_VORN,
            doc = "The installed vorn's absolute path; by default the Debian package's.",
        ),
    },
    local = True,
)

# buildifier: disable=unnamed-macro
def vorn_installed_toolchain(name = "vorn_installed", path = _INSTALLED_VORN):
    """Declares vorn_installed_repository `name` of the vorn at `path`, and registers its toolchain.

    Call it before vorn_dependencies(), whose vorn built from source the build takes otherwise.

    Args:
      name: the repository's name.
      path: the installed vorn's absolute path; by default the Debian package's, /usr/bin/vorn.
    """
    vorn_installed_repository(
        name = name,
        path = path,
    )
    native.register_toolchains("@%s//:toolchain" % name)
