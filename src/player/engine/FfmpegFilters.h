// Factories of the filters of the known classes (Engine.h names them by
// class id); each returns a new filter with one reference.
#pragma once

#include "engine/Engine.h"

namespace player {

HRESULT createFileSource(mg::IBaseFilter** out);
HRESULT createAudioDecoder(mg::IBaseFilter** out);
HRESULT createVideoDecoder(mg::IBaseFilter** out);
HRESULT createColourConverter(mg::IBaseFilter** out);
HRESULT createAcmWrapper(mg::IBaseFilter** out);
HRESULT createSampleGrabber(mg::IBaseFilter** out);
HRESULT createNullRenderer(mg::IBaseFilter** out);
HRESULT createVideoRenderer(mg::IBaseFilter** out);
HRESULT createAudioSwitch(mg::IBaseFilter** out);
HRESULT createDefaultAudioRenderer(mg::IBaseFilter** out);

}  // namespace player
