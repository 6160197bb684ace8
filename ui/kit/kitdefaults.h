#pragma once
// The kit's registration around the run: the first CPRegisterDefaults
// registers the kit's dialog class "CPDialog"; the matching last
// CPReleaseDefaults removes it. Counted, so nested users may call both.
namespace kit {

// Nonzero on success.
int CPRegisterDefaults();
void CPReleaseDefaults();

constexpr const char* kDialogClass = "CPDialog";

}  // namespace kit
