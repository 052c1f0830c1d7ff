"""rules_java's entry points as Bazel 4 has them built in.

Bazel 4.2.3 loads these from @rules_java for its own Java tools, and would download rules_java
for that; a host without network gives Bazel this directory instead, with
--override_repository=rules_java=<this directory>.
"""

java_binary = native.java_binary

java_import = native.java_import

java_library = native.java_library

java_plugin = native.java_plugin

java_proto_library = native.java_proto_library

java_runtime = native.java_runtime

java_test = native.java_test

java_toolchain = native.java_toolchain
