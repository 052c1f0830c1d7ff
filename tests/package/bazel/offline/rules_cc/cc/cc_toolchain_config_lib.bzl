"""What a C++ toolchain's configuration is made of, as Bazel 4's tools give it, under
rules_cc's cc/cc_toolchain_config_lib.bzl."""

load(
    "@bazel_tools//tools/cpp:cc_toolchain_config_lib.bzl",
    _ActionConfigInfo = "ActionConfigInfo",
    _ArtifactNamePatternInfo = "ArtifactNamePatternInfo",
    _EnvEntryInfo = "EnvEntryInfo",
    _EnvSetInfo = "EnvSetInfo",
    _FeatureInfo = "FeatureInfo",
    _FeatureSetInfo = "FeatureSetInfo",
    _FlagGroupInfo = "FlagGroupInfo",
    _FlagSetInfo = "FlagSetInfo",
    _MakeVariableInfo = "MakeVariableInfo",
    _ToolInfo = "ToolInfo",
    _ToolPathInfo = "ToolPathInfo",
    _VariableWithValueInfo = "VariableWithValueInfo",
    _WithFeatureSetInfo = "WithFeatureSetInfo",
    _action_config = "action_config",
    _artifact_name_pattern = "artifact_name_pattern",
    _env_entry = "env_entry",
    _env_set = "env_set",
    _feature = "feature",
    _feature_set = "feature_set",
    _flag_group = "flag_group",
    _flag_set = "flag_set",
    _make_variable = "make_variable",
    _tool = "tool",
    _tool_path = "tool_path",
    _variable_with_value = "variable_with_value",
    _with_feature_set = "with_feature_set",
)

EnvEntryInfo = _EnvEntryInfo

env_entry = _env_entry

VariableWithValueInfo = _VariableWithValueInfo

variable_with_value = _variable_with_value

MakeVariableInfo = _MakeVariableInfo

make_variable = _make_variable

FeatureSetInfo = _FeatureSetInfo

feature_set = _feature_set

WithFeatureSetInfo = _WithFeatureSetInfo

with_feature_set = _with_feature_set

EnvSetInfo = _EnvSetInfo

env_set = _env_set

FlagGroupInfo = _FlagGroupInfo

flag_group = _flag_group

FlagSetInfo = _FlagSetInfo

flag_set = _flag_set

FeatureInfo = _FeatureInfo

feature = _feature

ToolPathInfo = _ToolPathInfo

tool_path = _tool_path

ToolInfo = _ToolInfo

tool = _tool

ActionConfigInfo = _ActionConfigInfo

action_config = _action_config

ArtifactNamePatternInfo = _ArtifactNamePatternInfo

artifact_name_pattern = _artifact_name_pattern
