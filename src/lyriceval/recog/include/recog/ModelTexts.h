// The texts the recogniser is set up with besides its model files: the
// feature, adaptation and recognition configurations, the phone list and the
// replace set. The engine writes them where the recogniser's loaders read
// them; the model trainer computes its features from the same feature
// configuration.
#pragma once

#include <string>

namespace recog {

// The feature configuration (16 kHz front end; the engine switches rates
// with HtkCommon::SelectFrontEndRate): 16 lines, no line feed after the last.
extern const char* const kParameterisationConfig;

// The adaptation configuration: 7 lines; its settings are read, never
// applied.
extern const char* const kAdaptationConfig;

// The recognition configuration: 5 lines, ending with a comment line.
extern const char* const kRecognitionConfig;

// The phone list of Phones.def, one name per line, no line feed after the
// last.
std::string phoneListText();

// The replace set of ReplaceSet.def, "phone alternatives" per line, no line
// feed after the last.
std::string replaceSetText();

}  // namespace recog
