// The mixer device on ALSA's simple mixer: every card's elements become
// lines, a card's enumerated capture source becomes its selector.
#include "platform/audio/FixtureMixer.h"
#include "platform/audio/ProgramText.h"
#include "platform/audio/MixerDevice.h"

#include <alsa/asoundlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace plat::audio {

namespace {

bool isMicName(const char* name) { return std::strstr(name, "Mic") || std::strstr(name, "mic"); }

bool isSelectorName(const char* name) {
    return std::strstr(name, "Capture Source") || std::strstr(name, "Input Source");
}

struct Control {
    snd_mixer_elem_t* elem = nullptr;
    MixerSide side = MixerSide::Playback;
};

struct Card {
    snd_mixer_t* mixer = nullptr;
    MixerCard info;
    std::vector<Control> controls;  // one per line of info.lines
    snd_mixer_elem_t* selector = nullptr;
    int channelOf[SND_MIXER_SCHN_LAST + 1] = {};
};

class AlsaMixer;

struct ElemTag {
    AlsaMixer* mixer;
    int card;
};

class AlsaMixer : public MixerDevice {
public:
    AlsaMixer() : wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~AlsaMixer() override {
        for (auto& c : cards_)
            snd_mixer_close(c.mixer);
        if (wake_ >= 0)
            ::close(wake_);
    }

    bool load(std::string* error) {
        int index = -1;
        while (snd_card_next(&index) == 0 && index >= 0) {
            char hw[32];
            std::snprintf(hw, sizeof hw, "hw:%d", index);
            Card card;
            if (snd_mixer_open(&card.mixer, 0) < 0)
                continue;
            if (snd_mixer_attach(card.mixer, hw) < 0 ||
                snd_mixer_selem_register(card.mixer, nullptr, nullptr) < 0 || snd_mixer_load(card.mixer) < 0) {
                snd_mixer_close(card.mixer);
                continue;
            }
            char* name = nullptr;
            card.info.name = snd_card_get_name(index, &name) == 0 ? programText(name ? name : "") : hw;
            std::free(name);
            cardNumbers_.push_back(index);
            cards_.push_back(std::move(card));
            mapCard(static_cast<int>(cards_.size()) - 1);
        }
        if (cards_.empty()) {
            if (error)
                *error = "no sound card has a mixer";
            return false;
        }
        defaultCard_ = findDefault();
        return true;
    }

    std::vector<MixerCard> cards() override {
        std::lock_guard<std::mutex> g(m_);
        std::vector<MixerCard> out;
        for (const auto& c : cards_)
            out.push_back(c.info);
        return out;
    }

    int defaultCard(MixerSide) override { return defaultCard_; }

    bool getVolume(int card, int line, int channel, long* value) override {
        std::lock_guard<std::mutex> g(m_);
        Control* c = control(card, line);
        if (!c || channel < 0)
            return false;
        auto ch = static_cast<snd_mixer_selem_channel_id_t>(channel);
        return (c->side == MixerSide::Playback ? snd_mixer_selem_get_playback_volume(c->elem, ch, value)
                                               : snd_mixer_selem_get_capture_volume(c->elem, ch, value)) == 0;
    }

    bool setVolume(int card, int line, int channel, long value) override {
        std::lock_guard<std::mutex> g(m_);
        Control* c = control(card, line);
        if (!c)
            return false;
        if (channel < 0)
            return (c->side == MixerSide::Playback ? snd_mixer_selem_set_playback_volume_all(c->elem, value)
                                                   : snd_mixer_selem_set_capture_volume_all(c->elem, value)) == 0;
        auto ch = static_cast<snd_mixer_selem_channel_id_t>(channel);
        return (c->side == MixerSide::Playback ? snd_mixer_selem_set_playback_volume(c->elem, ch, value)
                                               : snd_mixer_selem_set_capture_volume(c->elem, ch, value)) == 0;
    }

    bool getDb(int card, int line, int channel, long* centiDb) override {
        std::lock_guard<std::mutex> g(m_);
        Control* c = control(card, line);
        if (!c || channel < 0)
            return false;
        auto ch = static_cast<snd_mixer_selem_channel_id_t>(channel);
        return (c->side == MixerSide::Playback ? snd_mixer_selem_get_playback_dB(c->elem, ch, centiDb)
                                               : snd_mixer_selem_get_capture_dB(c->elem, ch, centiDb)) == 0;
    }

    bool setDb(int card, int line, int channel, long centiDb) override {
        std::lock_guard<std::mutex> g(m_);
        Control* c = control(card, line);
        if (!c)
            return false;
        if (channel < 0)
            return (c->side == MixerSide::Playback ? snd_mixer_selem_set_playback_dB_all(c->elem, centiDb, 0)
                                                   : snd_mixer_selem_set_capture_dB_all(c->elem, centiDb, 0)) == 0;
        auto ch = static_cast<snd_mixer_selem_channel_id_t>(channel);
        return (c->side == MixerSide::Playback ? snd_mixer_selem_set_playback_dB(c->elem, ch, centiDb, 0)
                                               : snd_mixer_selem_set_capture_dB(c->elem, ch, centiDb, 0)) == 0;
    }

    // ALSA's switch is on when sound passes: muted is the switch off.
    bool getMute(int card, int line, int channel, bool* muted) override {
        std::lock_guard<std::mutex> g(m_);
        Control* c = control(card, line);
        if (!c || channel < 0)
            return false;
        int on = 0;
        auto ch = static_cast<snd_mixer_selem_channel_id_t>(channel);
        if ((c->side == MixerSide::Playback ? snd_mixer_selem_get_playback_switch(c->elem, ch, &on)
                                            : snd_mixer_selem_get_capture_switch(c->elem, ch, &on)) != 0)
            return false;
        *muted = on == 0;
        return true;
    }

    bool setMute(int card, int line, int channel, bool muted) override {
        std::lock_guard<std::mutex> g(m_);
        Control* c = control(card, line);
        if (!c)
            return false;
        int on = muted ? 0 : 1;
        if (channel < 0)
            return (c->side == MixerSide::Playback ? snd_mixer_selem_set_playback_switch_all(c->elem, on)
                                                   : snd_mixer_selem_set_capture_switch_all(c->elem, on)) == 0;
        auto ch = static_cast<snd_mixer_selem_channel_id_t>(channel);
        return (c->side == MixerSide::Playback ? snd_mixer_selem_set_playback_switch(c->elem, ch, on)
                                               : snd_mixer_selem_set_capture_switch(c->elem, ch, on)) == 0;
    }

    bool getSelected(int card, int* item) override {
        std::lock_guard<std::mutex> g(m_);
        if (card < 0 || card >= static_cast<int>(cards_.size()) || !cards_[static_cast<size_t>(card)].selector)
            return false;
        unsigned idx = 0;
        if (snd_mixer_selem_get_enum_item(cards_[static_cast<size_t>(card)].selector, SND_MIXER_SCHN_FRONT_LEFT,
                                          &idx) != 0)
            return false;
        *item = static_cast<int>(idx);
        return true;
    }

    bool setSelected(int card, int item) override {
        std::lock_guard<std::mutex> g(m_);
        if (card < 0 || card >= static_cast<int>(cards_.size()) || !cards_[static_cast<size_t>(card)].selector ||
            item < 0)
            return false;
        snd_mixer_elem_t* sel = cards_[static_cast<size_t>(card)].selector;
        for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
            unsigned cur = 0;
            if (snd_mixer_selem_get_enum_item(sel, static_cast<snd_mixer_selem_channel_id_t>(ch), &cur) != 0)
                continue;
            if (snd_mixer_selem_set_enum_item(sel, static_cast<snd_mixer_selem_channel_id_t>(ch),
                                              static_cast<unsigned>(item)) != 0)
                return false;
        }
        return true;
    }

    bool waitEvents(int timeoutMs, std::vector<MixerEvent>* events) override {
        std::vector<pollfd> fds;
        std::vector<std::pair<size_t, size_t>> spans;  // per card: first fd, count
        {
            std::lock_guard<std::mutex> g(m_);
            for (auto& c : cards_) {
                int n = snd_mixer_poll_descriptors_count(c.mixer);
                size_t first = fds.size();
                fds.resize(first + static_cast<size_t>(n > 0 ? n : 0));
                if (n > 0)
                    snd_mixer_poll_descriptors(c.mixer, fds.data() + first, static_cast<unsigned>(n));
                spans.emplace_back(first, static_cast<size_t>(n > 0 ? n : 0));
            }
        }
        fds.push_back({wake_, POLLIN, 0});
        int r = ::poll(fds.data(), static_cast<nfds_t>(fds.size()), timeoutMs);
        uint64_t v;
        while (::read(wake_, &v, sizeof v) > 0) {
        }
        if (r <= 0)
            return false;
        std::lock_guard<std::mutex> g(m_);
        pending_ = events;
        size_t before = events->size();
        for (size_t i = 0; i < cards_.size(); ++i) {
            unsigned short revents = 0;
            snd_mixer_poll_descriptors_revents(cards_[i].mixer, fds.data() + spans[i].first,
                                               static_cast<unsigned>(spans[i].second), &revents);
            if (revents)
                snd_mixer_handle_events(cards_[i].mixer);
        }
        pending_ = nullptr;
        return events->size() > before;
    }

    void wake() override {
        uint64_t one = 1;
        (void)!::write(wake_, &one, sizeof one);
    }

    // An element changed: every line it serves has changed.
    void changed(int card, snd_mixer_elem_t* elem) {
        if (!pending_)
            return;
        const Card& c = cards_[static_cast<size_t>(card)];
        if (elem == c.selector)
            pending_->push_back({MixerEvent::Selector, card, -1});
        for (size_t i = 0; i < c.controls.size(); ++i) {
            if (c.controls[i].elem != elem)
                continue;
            pending_->push_back({MixerEvent::Volume, card, static_cast<int>(i)});
            pending_->push_back({MixerEvent::Mute, card, static_cast<int>(i)});
        }
    }

private:
    static int onElem(snd_mixer_elem_t* elem, unsigned mask) {
        auto* tag = static_cast<ElemTag*>(snd_mixer_elem_get_callback_private(elem));
        if (tag && (mask & SND_CTL_EVENT_MASK_VALUE))
            tag->mixer->changed(tag->card, elem);
        return 0;
    }

    static int channelCount(snd_mixer_elem_t* e, MixerSide side) {
        int n = 0;
        for (int ch = 0; ch <= SND_MIXER_SCHN_LAST; ++ch) {
            auto id = static_cast<snd_mixer_selem_channel_id_t>(ch);
            if (side == MixerSide::Playback ? snd_mixer_selem_has_playback_channel(e, id)
                                            : snd_mixer_selem_has_capture_channel(e, id))
                n = ch + 1;
        }
        return n > 0 ? n : 1;
    }

    void addLine(Card& card, snd_mixer_elem_t* e, MixerSide side, bool& haveDestination) {
        const char* name = snd_mixer_selem_get_name(e);
        MixerLine line;
        line.name = programText(name ? name : "");
        line.side = side;
        const char* master = side == MixerSide::Playback ? "Master" : "Capture";
        if (!haveDestination && std::strcmp(name, master) == 0) {
            line.kind = LineKind::Destination;
            haveDestination = true;
        } else {
            line.kind = isMicName(name) ? LineKind::Microphone : LineKind::Other;
        }
        line.channels = channelCount(e, side);
        if (side == MixerSide::Playback) {
            line.hasVolume = snd_mixer_selem_has_playback_volume(e) &&
                             snd_mixer_selem_get_playback_volume_range(e, &line.volumeMin, &line.volumeMax) == 0;
            line.hasDb = line.hasVolume &&
                         snd_mixer_selem_get_playback_dB_range(e, &line.dbMin, &line.dbMax) == 0 &&
                         line.dbMin < line.dbMax;
            line.hasMute = snd_mixer_selem_has_playback_switch(e);
        } else {
            line.hasVolume = snd_mixer_selem_has_capture_volume(e) &&
                             snd_mixer_selem_get_capture_volume_range(e, &line.volumeMin, &line.volumeMax) == 0;
            line.hasDb = line.hasVolume &&
                         snd_mixer_selem_get_capture_dB_range(e, &line.dbMin, &line.dbMax) == 0 &&
                         line.dbMin < line.dbMax;
            line.hasMute = snd_mixer_selem_has_capture_switch(e);
        }
        card.info.lines.push_back(line);
        card.controls.push_back({e, side});
    }

    void mapCard(int index) {
        Card& card = cards_[static_cast<size_t>(index)];
        tags_.push_back(std::make_unique<ElemTag>(ElemTag{this, index}));
        bool playbackDest = false, captureDest = false;
        for (snd_mixer_elem_t* e = snd_mixer_first_elem(card.mixer); e; e = snd_mixer_elem_next(e)) {
            if (!snd_mixer_selem_is_active(e))
                continue;
            snd_mixer_elem_set_callback(e, onElem);
            snd_mixer_elem_set_callback_private(e, tags_.back().get());
            if (snd_mixer_selem_has_playback_volume(e) || snd_mixer_selem_has_playback_switch(e))
                addLine(card, e, MixerSide::Playback, playbackDest);
            if (snd_mixer_selem_has_capture_volume(e) || snd_mixer_selem_has_capture_switch(e))
                addLine(card, e, MixerSide::Capture, captureDest);
            if (!card.selector && snd_mixer_selem_is_enumerated(e) &&
                (snd_mixer_selem_is_enum_capture(e) || isSelectorName(snd_mixer_selem_get_name(e))))
                card.selector = e;
        }
        if (!card.selector)
            return;
        int items = snd_mixer_selem_get_enum_items(card.selector);
        for (int i = 0; i < items; ++i) {
            char text[128] = {};
            snd_mixer_selem_get_enum_item_name(card.selector, static_cast<unsigned>(i), sizeof text - 1, text);
            std::string name = programText(text);
            card.info.selectorItems.push_back(name);
            bool found = false;
            for (auto& line : card.info.lines) {
                if (line.side == MixerSide::Capture && line.name == name && line.selectorItem < 0) {
                    line.selectorItem = i;
                    found = true;
                    break;
                }
            }
            if (!found) {
                // An input that only the selector names: a line without controls.
                MixerLine line;
                line.name = name;
                line.side = MixerSide::Capture;
                line.kind = isMicName(text) ? LineKind::Microphone : LineKind::Other;
                line.selectorItem = i;
                card.info.lines.push_back(line);
                card.controls.push_back({nullptr, MixerSide::Capture});
            }
        }
    }

    // The card of the "default" control device, else the first card.
    int findDefault() {
        snd_ctl_t* ctl = nullptr;
        int result = 0;
        if (snd_ctl_open(&ctl, "default", 0) == 0) {
            snd_ctl_card_info_t* info = nullptr;
            snd_ctl_card_info_alloca(&info);
            if (snd_ctl_card_info(ctl, info) == 0) {
                int number = snd_ctl_card_info_get_card(info);
                for (size_t i = 0; i < cardNumbers_.size(); ++i)
                    if (cardNumbers_[i] == number)
                        result = static_cast<int>(i);
            }
            snd_ctl_close(ctl);
        }
        return result;
    }

    Control* control(int card, int line) {
        if (card < 0 || card >= static_cast<int>(cards_.size()))
            return nullptr;
        auto& controls = cards_[static_cast<size_t>(card)].controls;
        if (line < 0 || line >= static_cast<int>(controls.size()) || !controls[static_cast<size_t>(line)].elem)
            return nullptr;
        return &controls[static_cast<size_t>(line)];
    }

    std::mutex m_;
    std::vector<Card> cards_;
    std::vector<int> cardNumbers_;
    std::vector<std::unique_ptr<ElemTag>> tags_;
    int defaultCard_ = -1;
    int wake_;
    std::vector<MixerEvent>* pending_ = nullptr;
};

}  // namespace

std::unique_ptr<MixerDevice> openAlsaMixer(std::string* error) {
    auto mixer = std::make_unique<AlsaMixer>();
    if (!mixer->load(error))
        return nullptr;
    return mixer;
}

std::unique_ptr<MixerDevice> openMixerDevice(std::string* error) {
    const char* setting = std::getenv("LUMENO_MIXER");
    std::string s = setting ? setting : "";
    const std::string fixture = "fixture:";
    if (s.rfind(fixture, 0) == 0)
        return FixtureMixer::fromFile(s.substr(fixture.size()), error);
    return openAlsaMixer(error);
}

}  // namespace plat::audio
