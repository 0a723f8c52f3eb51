// What the command line tells a user to do next about the unit's port and replies: its options
// (--port, a pace) and its own commands, in the sentences DeviceFaultTexts makes of the facts.
#pragma once

#include "unit/DeviceFaultTexts.h"

const DeviceFaultTexts::FaceAdvice& CommandLineAdvice();
