/*
 * Drives the default playback and capture cards through raw volume ranges, mutes and the capture
 * selector, and puts the user's values back on request or when a default card changes. outputs_
 * and inputs_ record the cards seen, with at most one marked current, and the line lookups start
 * from that one. RefreshMixer moves the mark, restoring the card left behind and saving the new
 * one, so it belongs before a read or write. Change events arrive on the watcher thread, are
 * posted to the thread that ran Init, and reach the listener there when DispatchNotifications
 * runs.
 */
#include "MixerXp.h"

#include "WordRules.h"
#include "platform/DebugOutput.h"
#include "platform/Sync.h"
#include "platform/ThreadMessage.h"

#include <atomic>
#include <string>

namespace mixkit {

namespace {

// The notification a control change posts to the owner's thread: the card
// in wparam, the control in lparam.
constexpr uint32_t kMixerControlChange = 0x3D1;
// A control's identifier: its line and what it controls.
constexpr int kControlShift = 2;
constexpr intptr_t kControlVolume = 0;
constexpr intptr_t kControlMute = 1;
constexpr unsigned kPercent = 100;

// The one listener of line volume changes in the process.
std::atomic<IVolumeChangeCB*> g_target{nullptr};

bool byKind(int kind, const std::string& name) {
    switch (kind) {
        case CMixerXp::kFront: return frontRule(name);
        case CMixerXp::kMicrophone: return microphoneRule(name);
        case CMixerXp::kStereo: return stereoHearRule(name);
        default: return false;
    }
}

}  // namespace

CMixerXp::~CMixerXp() {
    // The callback runs on this object, so its thread is joined before anything else is taken
    // down.
    watcher_.reset();
    freeMicInputList();
}

void CMixerXp::SetNotificationTarget(IVolumeChangeCB* listener) { g_target.store(listener); }

int CMixerXp::Init() {
    // The owner's thread queue stands where the notification window was.
    plat::ensureThreadQueue();
    // The queue and owner_ must be ready before the watcher starts, as an event may be posted at
    // once.
    owner_ = plat::currentThreadId();
    watcher_ = std::make_unique<Watcher>(device_, [this](const MixerEvent& e) { onEvent(e); });
    // Needs the watcher, without which it returns at once, and must precede the two saves, which
    // read the cards it marks as current.
    findDefaultMixers();
    saveOutput();
    SaveInputSetting();
    plat::debugOutput("WinX: 结束调用CMixerXp::GetControl\n");
    return 0;
}

// Runs on the watcher thread. It only packs and posts the event; the card records are left to the
// owner's thread and so need no lock.
void CMixerXp::onEvent(const MixerEvent& e) {
    if (e.kind != MixerEvent::Volume && e.kind != MixerEvent::Mute)
        return;
    const intptr_t control = static_cast<intptr_t>(e.line) << kControlShift |
                             (e.kind == MixerEvent::Volume ? kControlVolume : kControlMute);
    plat::postThreadMessage(owner_, kMixerControlChange, static_cast<uintptr_t>(e.card), control);
}

// Has to be called on the thread that ran Init, since that is where onEvent posts. It loops until
// nothing waits, so several changes reach the listener before it returns.
void CMixerXp::DispatchNotifications() {
    plat::ThreadMessage m;
    while (plat::peekThreadMessage(&m)) {
        if (m.window == 0 && m.message == kMixerControlChange)
            handleControlChange(m.wparam, m.lparam);
        else
            plat::dispatchMessage(m);  // another library's window on this thread
    }
}

void CMixerXp::handleControlChange(uintptr_t card, intptr_t control) {
    IVolumeChangeCB* listener = g_target.load();
    // Mute changes end here: 21 & 3 is 1, not kControlVolume.
    if (!listener || (control & ((1 << kControlShift) - 1)) != kControlVolume)
        return;
    const auto cards = device_.cards();
    // The cards may have changed since the event was posted, so the reference is checked before
    // cards[card] is used below.
    const LineRef changed = lineRef(cards, static_cast<int>(card), static_cast<int>(control >> kControlShift));
    if (!changed.valid())
        return;
    const bool speaker = changed.info.side == MixerSide::Playback && changed.info.kind == LineKind::Destination;
    const bool microphone = changed.info.kind == LineKind::Microphone;
    if (!speaker && !microphone)
        return;
    // The percentage of the first line of that kind on that card.
    float percent = -1.0f;
    const auto& lines = cards[card].lines;
    // A speaker is looked for on the playback side only. A microphone is tried there first and
    // then on the capture side, as long as no percentage has been read.
    for (MixerSide side : {MixerSide::Playback, MixerSide::Capture}) {
        for (size_t i = 0; i < lines.size() && percent < 0; ++i) {
            const MixerLine& l = lines[i];
            if (l.side != side || (speaker ? l.kind != LineKind::Destination : l.kind != LineKind::Microphone))
                continue;
            long value = 0;
            const long range = l.volumeMax - l.volumeMin;
            // Whole percent, rounded down: value 20 in a range of 0 to 31 gives 2000 / 31 = 64.
            if (l.hasVolume && range > 0 &&
                device_.getVolume(static_cast<int>(card), static_cast<int>(i), 0, &value))
                percent = static_cast<float>(static_cast<unsigned long>(value - l.volumeMin) * kPercent /
                                             static_cast<unsigned long>(range));
            // Only the first line of the kind on a side is tried, even when it has no readable
            // volume.
            break;
        }
        if (speaker || percent >= 0)
            break;
    }
    // Still -1 when no percentage could be read, so the listener must expect it.
    listener->OnLineVolumeChange(percent);
}

// Null when the side has no default card. The pointer leads into the vector, so it must not be
// kept across addRecord, which can move the records.
CMixerXp::Record* CMixerXp::current(std::vector<Record>& list) {
    for (auto& r : list)
        if (r.current)
            return &r;
    return nullptr;
}

// An index that no record has, such as -1, leaves none current.
void CMixerXp::makeCurrent(std::vector<Record>& list, int index) {
    for (auto& r : list)
        r.current = r.index == index;
}

// Cards are told apart by name, so a name seen before only takes the mark back and gets no second
// record.
void CMixerXp::addRecord(std::vector<Record>& list, int card) {
    const auto cards = device_.cards();
    if (card < 0 || card >= static_cast<int>(cards.size()))
        return;
    const std::string& name = cards[static_cast<size_t>(card)].name;
    for (auto& r : list) {
        if (r.productName == name) {
            makeCurrent(list, r.index);
            return;
        }
    }
    // The index is the record's position: the third record gets 2.
    Record r{card, name, true, static_cast<int>(list.size())};
    for (auto& other : list)
        other.current = false;
    list.push_back(r);
}

void CMixerXp::findDefaultMixers() {
    if (!watcher_)
        return;
    const int out = device_.defaultCard(MixerSide::Playback), in = device_.defaultCard(MixerSide::Capture);
    if (out >= 0)
        addRecord(outputs_, out);
    else
        makeCurrent(outputs_, -1);
    if (in >= 0)
        addRecord(inputs_, in);
    else
        makeCurrent(inputs_, -1);
}

// Compares the names of the current cards before and after the defaults are looked up. When the
// output moves from the card at index 0 to a new one at index 1, the mark goes back to 0 while the
// old card is restored, then to 1 while the new one is saved.
void CMixerXp::RefreshMixer() {
    DispatchNotifications();
    Record* o = current(outputs_);
    Record* i = current(inputs_);
    const int a = o ? o->index : 0, b = i ? i->index : 0;
    // Copied, not referenced, because findDefaultMixers may move the records; o and i are fetched
    // again after it for the same reason.
    const std::string outName = o ? o->productName : "", inName = i ? i->productName : "";
    findDefaultMixers();
    o = current(outputs_);
    i = current(inputs_);
    const int c = o ? o->index : 0, d = i ? i->index : 0;
    if ((o ? o->productName : "") != outName) {
        // The default output moved: give the old card back what it had, and
        // keep what the new one has.
        makeCurrent(outputs_, a);
        // The saved members hold one card's values at a time, so the restore must come before
        // saveOutput overwrites them.
        restoreOutput();
        makeCurrent(outputs_, c);
        saveOutput();
    }
    if ((i ? i->productName : "") != inName) {
        // The list names inputs of the former card, so a list handed out earlier ends here.
        freeMicInputList();
        makeCurrent(inputs_, b);
        RestoreInputSetting();
        makeCurrent(inputs_, d);
        SaveInputSetting();
    }
}

LineRef CMixerXp::outputMicLine() {
    Record* r = current(outputs_);
    if (!r)
        return {};
    const auto cards = device_.cards();
    // The list is read anew and may be shorter than when the record was made.
    if (r->card >= static_cast<int>(cards.size()))
        return {};
    const auto& lines = cards[static_cast<size_t>(r->card)].lines;
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].side == MixerSide::Playback && lines[i].kind == LineKind::Microphone)
            return lineRef(cards, r->card, static_cast<int>(i));
    return {};
}

// Splits the current card's capture lines into its destination and its sources. found is true once
// there is any capture line, so lines can still be empty; callers that need a source test both.
CMixerXp::Sources CMixerXp::recordingDestination() {
    Sources s;
    Record* r = current(inputs_);
    if (!r)
        return s;
    const auto cards = device_.cards();
    if (r->card >= static_cast<int>(cards.size()))
        return s;
    const MixerCard& card = cards[static_cast<size_t>(r->card)];
    for (size_t i = 0; i < card.lines.size(); ++i) {
        const MixerLine& l = card.lines[i];
        if (l.side != MixerSide::Capture)
            continue;
        s.found = true;
        // Only the first Destination line is taken as such; a further one is listed with the
        // sources.
        if (l.kind == LineKind::Destination && !s.destination.valid())
            s.destination = lineRef(cards, r->card, static_cast<int>(i));
        else
            s.lines.push_back(lineRef(cards, r->card, static_cast<int>(i)));
    }
    s.hasSelector = !card.selectorItems.empty();
    return s;
}

// When several names fit, the first in card order wins; an invalid reference means none did.
LineRef CMixerXp::findSource(int kind) {
    for (const LineRef& l : recordingDestination().lines)
        if (byKind(kind, l.info.name))
            return l;
    return {};
}

bool CMixerXp::GetOutputMicMute(bool* muted) {
    plat::debugOutput("WinX: 调用CMixerXp::GetOutputMicMute\n");
    const LineRef l = outputMicLine();
    if (!l.valid()) {
        plat::debugOutput("WinX:CMixerXp::GetMute中mixerGetLineInfo执行失败，函数返回\n");
        return false;
    }
    return device_.getMute(l.card, l.line, 0, muted);
}

bool CMixerXp::SetOutputMicMute(bool mute) {
    const LineRef l = outputMicLine();
    if (!l.valid()) {
        plat::debugOutput("WinX:CMixerXp::SetMute中mixerGetLineInfo执行失败，函数返回\n");
        return false;
    }
    return device_.setMute(l.card, l.line, -1, mute);
}

bool CMixerXp::GetOutputMicVolume(float* volume) {
    plat::debugOutput("WinX: 调用CMixerXp::GetOutputMicVolume\n");
    // An invalid reference needs no check here, as readRawVolume refuses it.
    return readRawVolume(device_, outputMicLine(), volume);
}

bool CMixerXp::SetOutputMicVolume(float volume) { return writeRawVolume(device_, outputMicLine(), volume); }

bool CMixerXp::GetInputMainVolume(float* volume) {
    plat::debugOutput("WinX: 调用CMixerXp::GetInputMainVolume\n");
    return readRawVolume(device_, recordingDestination().destination, volume);
}

bool CMixerXp::SetInputMainVolume(float volume) {
    return writeRawVolume(device_, recordingDestination().destination, volume);
}

bool CMixerXp::GetRecordMicVolume(float* volume) {
    return readRawVolume(device_, findSource(kMicrophone), volume);
}

bool CMixerXp::SetRecordMicVolume(float volume) {
    return writeRawVolume(device_, findSource(kMicrophone), volume);
}

bool CMixerXp::GetSourceMute(int kind, bool* muted) {
    const LineRef l = findSource(kind);
    if (!l.valid() || !l.info.hasMute)
        return false;
    // Muted only when every channel is.
    bool all = true;
    // One channel muted and one open give false. A single failed read fails the call and leaves
    // *muted alone.
    for (int ch = 0; ch < l.info.channels; ++ch) {
        bool m = false;
        if (!device_.getMute(l.card, l.line, ch, &m))
            return false;
        all = all && m;
    }
    *muted = all;
    return true;
}

bool CMixerXp::SetSourceMute(int kind, bool mute) {
    const LineRef l = findSource(kind);
    return l.valid() && l.info.hasMute && device_.setMute(l.card, l.line, -1, mute);
}

// One source counts as single select even without a selector. GetInput and SelectInput fail on
// such a card, so IsMixerMatchGrade and IsStereoMixSelected deal with a lone source before they
// ask the selector.
bool CMixerXp::IsInputSingleSelect() {
    const Sources s = recordingDestination();
    if (!s.found || s.lines.empty())
        return false;
    if (s.lines.size() == 1 || s.hasSelector)
        return true;
    plat::debugOutput("WinX: 结束调用CMixerXp::IsInputSingleSelect\n");
    return false;
}

// Writes item and name together and only on success, so a failed call leaves savedInput_ as it
// was.
bool CMixerXp::GetInput(Input* input) {
    Record* r = current(inputs_);
    if (!r) {
        plat::debugOutput("WinX: CMixerXp::GetInput中devInfo.hMixer为NULL\n");
        return false;
    }
    const Sources s = recordingDestination();
    if (!s.found) {
        plat::debugOutput("WinX: CMixerXp::GetInput中第一次mixerGetLineInfo错误\n");
        return false;
    }
    int item = -1;
    if (!s.hasSelector || !device_.getSelected(r->card, &item)) {
        plat::debugOutput("WinX: 结束调用CMixerXp::GetInput\n");
        return false;
    }
    const auto cards = device_.cards();
    const auto& items = cards[static_cast<size_t>(r->card)].selectorItems;
    if (item < 0 || item >= static_cast<int>(items.size()))
        return false;  // nothing selected
    input->item = item;
    input->name = items[static_cast<size_t>(item)];
    return true;
}

// Goes by the item number; the name takes no part.
bool CMixerXp::SetInput(const Input& input) {
    Record* r = current(inputs_);
    if (!r || !recordingDestination().hasSelector) {
        plat::debugOutput("WinX: CMixerXp::SetInput，声卡录音部分为多选，函数返回\n");
        return false;
    }
    return device_.setSelected(r->card, input.item);
}

bool CMixerXp::SelectInput(int kind) {
    Record* r = current(inputs_);
    int item = -1;
    // The selection is read only to see that the selector answers; item is not used afterwards.
    if (!r || !recordingDestination().hasSelector || !device_.getSelected(r->card, &item)) {
        plat::debugOutput("WinX: CMixerXp::SelectInput中第一次mixerGetControlDetails失败，SetInput返回\n");
        return false;
    }
    const auto cards = device_.cards();
    const auto& items = cards[static_cast<size_t>(r->card)].selectorItems;
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string& name = items[i];
        // Items are judged by their own names, not by those of the capture lines. For the front
        // input the rule is frontMicrophoneRule, while IsInputFrontSelect goes by frontRule.
        const bool wanted = kind == kFront        ? frontMicrophoneRule(name)
                            : kind == kMicrophone ? microphoneRule(name)
                            : kind == kStereo     ? stereoHearRule(name)
                                                  : false;
        if (wanted)
            return device_.setSelected(r->card, static_cast<int>(i));
    }
    // No item of that kind: the selection stays as it was.
    return false;
}

bool CMixerXp::IsInputFrontSelect() {
    Input in;
    return GetInput(&in) && frontRule(in.name);
}

bool CMixerXp::IsInputMicSelect() {
    Input in;
    return GetInput(&in) && microphoneRule(in.name);
}

bool CMixerXp::IsInputStereoSelect() {
    plat::debugOutput("WinX: 开始调用CMixerXp::IsInputStereoSelect\n");
    Input in;
    return GetInput(&in) && stereoHearRule(in.name);
}

bool CMixerXp::HasStereoSource() {
    for (const LineRef& l : recordingDestination().lines)
        if (stereoHearRule(l.info.name))
            return true;
    return false;
}

// Without a microphone line on the output, both members keep the values they had.
void CMixerXp::saveOutput() {
    GetOutputMicMute(&savedOutputMute_);
    readRawFraction(device_, outputMicLine(), &savedOutputVolume_);
}

void CMixerXp::restoreOutput() {
    SetOutputMicMute(savedOutputMute_);
    restoreRawFraction(device_, outputMicLine(), savedOutputVolume_);
}

// singleSelect_ is kept with the values because RestoreInputSetting must take the same branch:
// either the selected input was stored or the two mutes were, not both.
void CMixerXp::SaveInputSetting() {
    singleSelect_ = IsInputSingleSelect();
    readRawFraction(device_, findSource(kMicrophone), &savedRecordVolume_);
    if (singleSelect_) {
        GetInput(&savedInput_);
    } else {
        GetSourceMute(kMicrophone, &savedRecordMute_);
        GetSourceMute(kStereo, &savedStereoMute_);
    }
}

bool CMixerXp::RestoreInputSetting() {
    // The destination is written only when the microphone line cannot be. A fraction suits either
    // range: 0.5 becomes 16 in 0 to 31 and 50 in 0 to 100. If both writes fail, the selector and
    // the mutes are not touched.
    if (!restoreRawFraction(device_, findSource(kMicrophone), savedRecordVolume_) &&
        !restoreRawFraction(device_, recordingDestination().destination, savedRecordVolume_))
        return false;
    if (singleSelect_)
        return SetInput(savedInput_);
    // Both calls are made before their results are joined, so a failure on the microphone does not
    // keep the stereo source from being restored.
    const bool mic = SetSourceMute(kMicrophone, savedRecordMute_);
    const bool stereo = SetSourceMute(kStereo, savedStereoMute_);
    return mic && stereo;
}

// After the kxCard test the answer comes from what the card offers: a lone source is judged by its
// name, a selector by its selected item, and a card that mixes its sources by their mutes.
bool CMixerXp::IsMixerMatchGrade() {
    RefreshMixer();
    Record* r = current(inputs_);
    if (r && kxCard(r->productName)) {
        plat::debugOutput("WinX:CMixerXp::IsMixerMatchGrade——KX声卡\n");
        return true;
    }
    const Sources s = recordingDestination();
    if (!s.found || s.lines.empty())
        return false;
    if (s.lines.size() == 1)
        return microphoneRule(s.lines[0].info.name);
    if (IsInputSingleSelect())
        return IsInputMicSelect();
    bool micMuted = true, stereoMuted = false;
    // The stereo source must be muted and the microphone open; if either mute cannot be read, the
    // answer is false.
    if (HasStereoSource())
        return GetSourceMute(kStereo, &stereoMuted) && GetSourceMute(kMicrophone, &micMuted) && stereoMuted &&
               !micMuted;
    return GetSourceMute(kMicrophone, &micMuted) && !micMuted;
}

bool CMixerXp::IsStereoMixSelected() {
    RefreshMixer();
    const Sources s = recordingDestination();
    if (!s.found || s.lines.empty())
        return false;
    if (s.lines.size() == 1)
        return stereoHearRule(s.lines[0].info.name);
    if (IsInputSingleSelect())
        return IsInputStereoSelect();
    if (!HasStereoSource())
        return false;
    // The mirror of the mute test in IsMixerMatchGrade: stereo open and microphone muted. When
    // both are open, neither test passes.
    bool micMuted = false, stereoMuted = true;
    return GetSourceMute(kStereo, &stereoMuted) && GetSourceMute(kMicrophone, &micMuted) && !stereoMuted &&
           micMuted;
}

// micList_ points into micPointers_, which points into micNames_, so the three go together. A list
// given to a caller lasts until the next one is built, the input card changes or this object is
// destroyed.
void CMixerXp::freeMicInputList() {
    micList_.reset();
    micNames_.clear();
    micPointers_.clear();
}

void CMixerXp::buildMicInputList(MicInputList** list, int* selectedIndex, bool* singleSelect) {
    freeMicInputList();
    *selectedIndex = -1;
    *singleSelect = IsInputSingleSelect();
    Input chosen;
    const bool haveChosen = GetInput(&chosen);
    // *selectedIndex counts entries of the list, not selector items. If the first source fails the
    // rule, the next two pass and the selector records the third, it becomes 1; it stays -1 when
    // the selected input is not listed.
    for (const LineRef& l : recordingDestination().lines) {
        if (!microphoneCandidateRule(l.info.name))
            continue;
        micNames_.push_back(l.info.name);
        // The entry the selector records now, when it is one of these.
        if (haveChosen && l.info.selectorItem == chosen.item)
            *selectedIndex = static_cast<int>(micNames_.size()) - 1;
    }
    // Pointers are taken only when all names are in, because growing micNames_ can move its
    // strings and their characters with them.
    for (auto& n : micNames_)
        micPointers_.push_back(n.data());
    micList_ = std::make_unique<MicInputList>();
    micList_->names = micPointers_.empty() ? nullptr : micPointers_.data();
    micList_->count = static_cast<int32_t>(micPointers_.size());
    *list = micList_.get();
}

bool CMixerXp::SetMixerGradeFirst(const char* inputName, MicInputList** list, int* selectedIndex,
                                  bool* singleSelect) {
    RefreshMixer();
    if (!current(inputs_))
        return false;
    // A null name asks for the list and needs all three out pointers. The call then goes on to set
    // the card for the microphone. With a name given, the out pointers are neither checked nor
    // written.
    if (!inputName) {
        if (!list || !selectedIndex || !singleSelect)
            return false;
        buildMicInputList(list, selectedIndex, singleSelect);
        std::string line = "WinX:CMixerXp::SetMixerGradeFirst——";
        line += "麦克风数量为" + std::to_string((*list)->count) + "，名称：";
        for (int i = 0; i < (*list)->count; ++i)
            line += std::string((*list)->names[i]) + " ";
        plat::debugOutput((line + "\n").c_str());
    }
    // On a card that mixes its sources the given name plays no part. Stereo is muted, front and
    // microphone are opened, and only the microphone's result counts.
    if (!IsInputSingleSelect()) {
        if (HasStereoSource())
            SetSourceMute(kStereo, true);
        SetSourceMute(kFront, false);
        return SetSourceMute(kMicrophone, false);
    }
    if (inputName) {
        plat::debugOutput(
            (std::string("WinX:CMixerXp::SetMixerGradeFirst 设置的参数为  ") + inputName + " \n").c_str());
        // A name that frontRule does not accept selects the microphone, whatever it says.
        return SelectInput(frontRule(inputName) ? kFront : kMicrophone);
    }
    const Sources s = recordingDestination();
    if (!s.found || s.lines.empty())
        return false;
    // With one source there is nothing to choose, so the answer is just whether it is a
    // microphone.
    if (s.lines.size() == 1)
        return microphoneRule(s.lines[0].info.name);
    return SelectInput(kMicrophone);
}

bool CMixerXp::SetMixerSingingFirst(bool* noStereoMix) {
    RefreshMixer();
    const Sources s = recordingDestination();
    if (!s.found || s.lines.empty())
        return false;
    if (s.lines.size() == 1)
        return stereoHearRule(s.lines[0].info.name);
    if (IsInputSingleSelect()) {
        const bool stereo = HasStereoSource();
        *noStereoMix = !stereo;
        // A selector records one input at a time, so stereo is preferred and the microphone stands
        // in when there is none; *noStereoMix tells the caller which case it was.
        return SelectInput(stereo ? kStereo : kMicrophone);
    }
    if (!HasStereoSource()) {
        *noStereoMix = true;
        UnmuteFrontMic();
        return SetSourceMute(kMicrophone, false);
    }
    *noStereoMix = false;
    UnmuteFrontMic();
    // Both sources are to be heard together here, and the microphone is unmuted only once the
    // stereo source has been.
    return SetSourceMute(kStereo, false) && SetSourceMute(kMicrophone, false);
}

// No refresh takes place, so the values go to the cards marked current, the ones they were saved
// from. The output's outcome is not reported; the result is that of the input side.
bool CMixerXp::RecoverUserSetting() {
    restoreOutput();
    return RestoreInputSetting();
}

}  // namespace mixkit
