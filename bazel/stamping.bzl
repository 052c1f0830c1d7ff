"""Whether this build stamps (--stamp), as a provider that vorn_build_stamp's unit reads.

The config setting it follows stays private to //bazel: a host's package reaches it through the
unit's implicit attribute, not through a select() of its own.
"""

VornStampingInfo = provider(
    doc = "Whether the build was asked to stamp, with --stamp.",
    fields = {"stamping": "True under --stamp."},
)

def _vorn_stamping_impl(ctx):
    return [VornStampingInfo(stamping = ctx.attr.stamping)]

vorn_stamping = rule(
    implementation = _vorn_stamping_impl,
    doc = "Gives VornStampingInfo with `stamping`, which a select() on --stamp sets.",
    attrs = {
        "stamping": attr.bool(
            mandatory = True,
            doc = "Whether the build stamps: a select() on the private config setting.",
        ),
    },
)
