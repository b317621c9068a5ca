// Audio streams and tracks: the audio switch and the source's language list.
#include "FilterMgr.h"

#include "PlayerLog.h"
#include "feedsrc/IFeedsrc.h"

#include <cstring>

namespace player {

using mg::ComPtr;
using mg::S_OK;

namespace {

// Both pointers refer to string literals, so a name found in the table stays valid for the whole
// run and is not freed.
struct LanguageName {
    const char16_t* code;
    const char16_t* name;
};

// Looked up by exact code; an empty code is Chinese (China).
const LanguageName kLanguages[] = {
    {u"", u"中文 (中国)"},      {u"zh-cn", u"中文 (中国)"}, {u"en-us", u"英语 (美国)"},
    {u"zh-hk", u"中文 (香港)"}, {u"zh-mo", u"中文 (澳门)"}, {u"zh-sg", u"中文 (新加坡)"},
    {u"zh-tw", u"中文 (台湾)"}, {u"zh", u"中文"},           {u"ja", u"日语"},
    {u"ko", u"韩语"},           {u"fr", u"法语 (法国)"},    {u"es", u"西班牙语"},
    {u"en", u"英语"},           {u"en-gb", u"英语 (英国)"}, {u"de", u"德语"},
    {u"ru", u"俄语"},
};

// Linear search that compares the whole code, case included: "zh-CN" does not match "zh-cn". An
// unknown code gives null, which GetStreamCount takes as a cue to leave the entry out.
const char16_t* languageName(const std::u16string& code) {
    for (const LanguageName& l : kLanguages)
        if (code == l.code)
            return l.name;
    return nullptr;
}

}  // namespace

// Gives the first filter of type FT_AUDIO_SWITCH, or null. The returned pointer borrows the
// reference kept in out, so the caller's ComPtr must outlive its use.
IAudioSwitch* CFilterMgr::findSwitch(const char* logFailed, const char* logNoInterface,
                                     ComPtr<IAudioSwitch>* out) {
    if (filters_.empty() || !filters_[0]->filter) {
        PLAYER_LOG(LOG_WARNING, "%s", logFailed);
        return nullptr;
    }
    // Slot 0 is skipped because it holds the source, the filter that the other methods ask for
    // IFeedsrc.
    for (size_t i = 1; i < filters_.size(); ++i) {
        if (filters_[i]->type != FT_AUDIO_SWITCH)
            continue;
        HRESULT hr = filters_[i]->filter->QueryInterface(IID_IAudioSwitch, out->putVoid());
        if (hr != S_OK) {
            // logNoInterface is itself the format string and must hold exactly one unsigned
            // conversion, whereas logFailed is printed through "%s" as plain text.
            PLAYER_LOG(LOG_WARNING, logNoInterface, static_cast<unsigned>(hr));
            return nullptr;
        }
        return out->get();
    }
    // A graph with no audio switch is reported by null alone, with nothing logged.
    return nullptr;
}

bool CFilterMgr::SelectTrack(uint16_t mode) {
    ComPtr<IAudioSwitch> sw;
    if (!findSwitch("Play.dll CFilterMgr::SelectTrack  failed.",
                    "Play.dll CFilterMgr::SelectTrack  pAudioSwitch failed.ErrorCode:[%x]", &sw))
        return false;
    return mg::succeeded(sw->SetTrackMode(mode));
}

bool CFilterMgr::SelectStream(uint16_t index) {
    ComPtr<IAudioSwitch> sw;
    if (!findSwitch("Play.dll CFilterMgr::SelectStream failed.",
                    "Play.dll CFilterMgr::SelectStream  pAudioSwitch  failed.ErrorCode:[%x]", &sw))
        return false;
    // Folds the index to two streams by parity: 1 and 3 select stream 1, while 0, 2 and 4 select
    // stream 0.
    return mg::succeeded(sw->SelectStream(index % 2 == 1 ? 1 : 0));
}

// A source that offers IFeedsrc decides by its own flag; for other sources the presence of an
// audio switch is the answer. The return value only says whether the question could be answered,
// and multi is left untouched when it is false.
bool CFilterMgr::IsMultStream(bool* multi) {
    if (filters_.empty() || !filters_[0]->filter) {
        PLAYER_LOG(LOG_ERROR, "Play.dll CFilterMgr::IsMultStream  failed.");
        return false;
    }
    auto source = filters_[0]->filter.as<feedsrc::IFeedsrc>(feedsrc::IID_IFeedsrc);
    if (source) {
        uint8_t flag = 0;
        if (mg::failed(source->IsMultiStream(&flag)))
            return false;
        *multi = flag != 0;
        return true;
    }
    *multi = FindFilterByType(FT_AUDIO_SWITCH) != nullptr;
    return true;
}

// Undoes the allocations of GetStreamCount from the inside out: strings, array, struct. Clearing
// the pointer makes a second call harmless and lets the next GetStreamCount build the list again.
void CFilterMgr::freeStreamList() {
    if (!streamList_)
        return;
    for (uint16_t i = 0; i < streamList_->count; ++i)
        delete[] streamList_->names[i];
    delete[] streamList_->names;
    delete streamList_;
    streamList_ = nullptr;
}

// Builds the list once and then serves it from streamList_. The caller gets a copy of the struct
// whose names still point into the manager's memory, so it must not free them or use them after
// freeStreamList.
bool CFilterMgr::GetStreamCount(PlayerStreamList* list) {
    if (filters_.empty() || !filters_[0]->filter) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::GetStreamCount   failed.");
        return false;
    }
    auto source = filters_[0]->filter.as<feedsrc::IFeedsrc>(feedsrc::IID_IFeedsrc);
    // True does not mean that list was filled: without IFeedsrc and without a kept list it stays
    // as the caller passed it.
    if (!source || streamList_) {
        if (streamList_ && list)
            *list = *streamList_;
        return true;
    }
    int length = 0;
    if (mg::failed(source->GetLanguageListLength(&length)))
        return false;
    // The list is measured before it is copied: one that would not fit the
    // buffer is refused rather than written past it.
    if (length < 0 || static_cast<size_t>(length) >= kMaxLanguageList) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::GetStreamCount   failed.");
        return false;
    }
    char16_t buffer[kMaxLanguageList] = {};
    if (mg::failed(source->GetLanguageList(buffer))) {
        PLAYER_LOG(LOG_WARNING, "Play.dll CFilterMgr::GetStreamCount   failed.");
        return false;
    }
    std::vector<const char16_t*> names;
    std::u16string text(buffer, static_cast<size_t>(length));
    // A code counts only when a ';' follows it: "zh-cn;en;" yields two names, "zh-cn;en" just the
    // first. Unknown codes are dropped, so count can be lower than the number of codes sent.
    for (size_t start = 0, semi; (semi = text.find(u';', start)) != std::u16string::npos; start = semi + 1)
        if (const char16_t* name = languageName(text.substr(start, semi - start)))
            names.push_back(name);
    streamList_ = new PlayerStreamList;
    streamList_->count = static_cast<uint16_t>(names.size());
    // With no known language the array still has one slot, left unset, so readers must go by
    // count.
    streamList_->names = new char16_t*[names.size() ? names.size() : 1];
    for (size_t i = 0; i < names.size(); ++i) {
        // The trailing () zeroes the buffer, and that supplies the terminator the copy below
        // leaves out. Each name in kLanguages must therefore stay shorter than kStreamNameUnits.
        streamList_->names[i] = new char16_t[kStreamNameUnits]();
        std::char_traits<char16_t>::copy(streamList_->names[i], names[i],
                                         std::char_traits<char16_t>::length(names[i]));
    }
    if (list)
        *list = *streamList_;
    return true;
}

}  // namespace player
