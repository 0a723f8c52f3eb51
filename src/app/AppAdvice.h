// What the app tells a user to do next about the unit's port and replies: its Device menu and
// what the app itself does (it sends only where the unit confirms each message), in the
// sentences DeviceFaultTexts makes of the facts.
#pragma once

#include "unit/DeviceFaultTexts.h"

const DeviceFaultTexts::FaceAdvice& AppAdvice();
