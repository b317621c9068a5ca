/*
 * Supplies the built-in configuration texts as strings of "NAME = value" lines, and builds the
 * phone list and the replacement list from .def tables. The tables are included inside the
 * functions, where a macro turns an entry into one line of text.
 */
#include "recog/ModelTexts.h"

namespace recog {

const char* const kParameterisationConfig =
    "SOURCEFORMAT = WAV\n"
    "SOURCERATE = 625\n"
    "HEADERSIZE = 44\n"
    "TARGETKIND = MFCC_D_A_0_Z\n"
    "TARGETRATE = 100000.0\n"
    "ZMEANSOURCE = T\n"
    "WINDOWSIZE = 250000.0\n"
    "USEHAMMING = T\n"
    "PREEMCOEF = 0.97\n"
    "NUMCHANS = 24\n"
    "LOFREQ = 60\n"
    "HIFREQ = 8000\n"
    "USEPOWER = F\n"
    "NUMCEPS = 12\n"
    "CEPLIFTER = 22\n"
    "SAVEWITHCRC = F";

const char* const kAdaptationConfig =
    "HADAPT:TRANSKIND = MLLRMEAN\n"
    "HADAPT:USEBIAS = TRUE\n"
    "HADAPT:BASECLASS = global\n"
    "HADAPT:ADAPTKIND = BASE\n"
    "HADAPT:KEEPXFORMDISTINCT = TRUE\n"
    "HADAPT:TRACE = 61\n"
    "HMODEL:TRACE = 512";

const char* const kRecognitionConfig =
    "TARGETKIND \t= MFCC_D_A_Z_0\n"
    "DELTAWINDOW\t= 3\n"
    "ACCWINDOW\t= 2\n"
    "HNET:TRACE \t= 1\n"
    "# next line to read data machine dependent";

// The last line break is removed, so the table must have at least one entry: pop_back on an empty
// string is undefined.
std::string phoneListText() {
    std::string text;
#define RECOG_PHONE(name, group) text += #name "\n";
#include "recog/Phones.def"
#undef RECOG_PHONE
    text.pop_back();
    return text;
}

std::string replaceSetText() {
    std::string text;
// The alternatives must be a string literal, since they are joined with their neighbours at
// compile time.
#define RECOG_REPLACE(phone, alternatives) text += #phone " " alternatives "\n";
#include "recog/ReplaceSet.def"
#undef RECOG_REPLACE
    text.pop_back();
    return text;
}

}  // namespace recog
