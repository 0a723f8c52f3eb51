// The words for how a cab exchange with the unit ended (device::CabSession), made once here
// through Qt's translation for the command line, the workflows and the app.
#pragma once

#include "device/CabSession.h"
#include "sysex/CabDump.h"

#include <QString>
#include <cstdint>

namespace CabFaultTexts {

// "user cab 6", "scratchpad 2", "the current cab slot"; "slot SS" for a place the model lacks.
QString PlaceName(const sysex::t_cab_place& place);
// What is wrong with a dump that is no whole cab: one sentence.
QString CheckFault(const sysex::t_cab_check& check);
// How asking the unit for a cab ended: one or two sentences.
QString ReceiveStop(const device::t_cab_outcome& outcome);
// How sending a cab ended: one or two sentences, ending in what was (not) sent.
QString SendStop(const device::t_cab_outcome& outcome);

} // namespace CabFaultTexts
