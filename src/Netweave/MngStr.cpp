#include "MngStr.h"

#include "DataManage.h"
#include "IniFile.h"

#include <cstdio>
#include <cstring>

namespace ac {

namespace {

// Symbolic names by code range, each listed from the first code of its range.
const char* const kNames1[] = {
    "AUTH_AUTHING",
    "AUTH_INIT_GAME_ING",
    "AUTH_CONNECT_ERROR",
    "AUTH_CONNECT_TIMEOUT",
    "AUTH_SEND_ERROR",
    "AUTH_DESCONNECT_ERROR",
    "AUTH_TIMEOUT",
    "LOBBY_LIST_CONNECT_ERROR",
    "LOBBY_LIST_CONNECT_TIMEOUT",
    "LOBBY_LIST_ERROR",
    "LOBBY_LIST_DESCONNECT_ERROR",
    "LOBBY_LIST_TIMEOUT",
    "AUTH_OK",
    "LOBBY_LOG_CONNECT_ERROR",
    "LOBBY_LOG_CONNECT_TIMEOUT",
    "LOBBY_LOG_SEND_ERROR",
    "LOBBY_LOG_ERROR",
    "LOBBY_LOG_LOCK",
    "LOBBY_LOG_ERROR_USR",
    "LOBBY_LOG_ERROR_AUTH",
    "LOBBY_LOG_TIMEOUT",
    "LOBBY_LOG_OK",
    "ROOM_LOG_CONNING",
    "ROOM_LOG_CONNECT_ERROR",
    "ROOM_LOG_SENDTOKEN_ERROR",
    "ROOM_LOG_TOKEN_TIMEOUT",
    "ROOM_LOG_SEND_ERROR",
    "ROOM_LOG_TIMEOUT",
    "ROOM_LOG_OUT_ERROR",
    "ROOM_LOG_OUT_OK",
    "ROOM_LOG_ERROR",
    "ROOM_LOG_SENDPANEL_ERROR",
    "ROOM_LOG_ONCONN_LOBBY",
    "FRIEND_ADD_SEND_ERROR",
    "FRIEND_DEL_SEND_ERROR",
    "FRIEND_BL_ADD_SEND_ERROR",
    "FRIEND_BL_DEL_SEND_ERROR",
    "FRIEND_RETOK_SEND_ERROR",
    "FRIEND_RETOK_ERROR",
    "FRIEND_RETOK_OK",
    "FRIEND_RETNO_SEND_ERROR",
    "FRIEND_RETNO_ERROR",
    "FRIEND_RETNO_OK",
    "FRIEND_RET_NOTHING",
    "MICTEAM_IN_OVER_MAX",
    "MICTEAM_IN_SEND_ERROR",
    "MICTEAM_IN_ERROR",
    "MICTEAM_PK_ERROR",
    "MICTEAM_IN_OK",
    "MICTEAM_OUT_SEND_ERROR",
    "MICTEAM_OUT_ERROR",
    "MICTEAM_OUT_OK",
    "MICTEAM_INVITE_ERROR",
    "MIC_SEND_ERROR",
    "MIC_ERROR",
    "MIC_OK",
    "MIC_KICK_SEND_ERROR",
    "MIC_KICK_ERROR",
    "MIC_KICK_OK",
    "MICVJ_IN_SEND_ERROR",
    "MICVJ_IN_ERROR",
    "MICVJ_IN_OK",
    "MICVJ_OUT_SEND_ERROR",
    "MICVJ_OUT_ERROR",
    "MICVJ_OUT_OK",
    "MICVJ_INVITE_OK",
    "MICVJ_INVITE_SEND_ERROR",
    "MICVJ_INVITE_ERROR",
    "MICVJ_KICK_SEND_ERROR",
    "MICVJ_KICK_NOMAN",
    "MICVJ_KICK_OK",
    "MIC_CHANGE_SEND_ERROR",
    "MIC_CHANGE_ERROR_IDX",
    "MIC_CHANGE_DOING",
    "MIC_CHANGE_ERROR",
    "MIC_CHANGE_OK_UP",
    "MIC_CHANGE_OK_TOP",
    "MIC_CHANGE_OK_DOWN",
    "MIC_CHANGE_OK_BOTTOM",
    "MIC_SCORE_SEND_ERROR",
    "MIC_SCORE_OK",
    "ROOMINFO_LOG_GETPANEL_ERROR",
    "ROOMINFO_LOG_SEND_ERROR",
    "ROOMINFO_LOG_ERROR",
    "ROOMINFO_LOG_OK",
    "ROOMINFO_SET_DOING",
    "ROOMINFO_SET_NOCHANGE",
    "ROOMINFO_SET_END",
    "ROOMINFO_MSG_DOING",
    "ROOMINFO_MSG_NOCHANGE",
    "ROOMINFO_MSG_END",
    "ROOMINFO_PIC_SEND_ERROR",
    "ROOMINFO_PIC_ERROR",
    "ROOMINFO_PIC_OK",
    "ROOMINFO_KICK_ERROR",
    "ROOMINFO_KICK_OK",
    "ROOMINFO_OUTME",
    "ROOMINFO_OUTME_ROOMDEL",
    "ROOMINFO_OUTME_ROOMCLOSE",
    "ROOMINFO_OUTME_ROOMLOCK",
    "ROOMINFO_OUTME_KICK",
    "ROOMINFO_OUTME_CONNERR",
    "ROOMINFO_OUTME_SERVERERR",
    "ROOMINFO_OUTME_NETERR",
    "ROOMINFO_OUTME_CMDERR",
    "ROOMINFO_OUT_MSG",
    "ROOMINFO_KICKOUT_MSG",
    "ROOMINFO_SETSPEAK_ERROR",
    "ROOMINFO_SETSPEAK_OK",
    "ROOMINFO_USE_GIFT_OK",
    "CLUB_SEND_ERROR",
    "CLUB_ERROR",
    "CLUB_OK",
    "CLUB_APPLY_SEND_ERROR",
    "CLUB_APPLY_ERROR",
    "CLUB_APPLY_OK",
    "CLUB_RETOK_SEND_ERROR",
    "CLUB_RETOK_ERROR",
    "CLUB_RETOK_OK",
    "CLUB_RETNO_SEND_ERROR",
    "CLUB_RETNO_ERROR",
    "CLUB_RETNO_OK",
    "CLUB_PERMISSIONS_SEND_ERROR",
    "CLUB_PERMISSIONS_CANT",
    "CLUB_PERMISSIONS_ERROR",
    "CLUB_PERMISSIONS_OK",
    "CLUB_KICK_SEND_ERROR",
    "CLUB_BL_SEND_ERROR",
    "CLUB_BL_ERROR",
    "CLUB_BL_OK",
    "CLUB_BL_ADD_SEND_ERROR",
    "CLUB_BL_ADD_ERROR",
    "CLUB_BL_ADD_AGAIN",
    "CLUB_BL_ADD_OK",
    "CLUB_BL_DEL_ERROR",
    "CLUB_BL_DEL_OK",
    "CLUB_ADD_SEND_ERROR",
    "CLUB_ADD_ERROR",
    "CLUB_ADD_OK",
    "CLUB_OUT_SEND_ERROR",
    "CLUB_OUT_ERROR",
    "CLUB_OUT_OK",
    "CLUB_ADD_MSG",
    "CLUB_NO_MSG",
    "CLUB_KICK_MSG",
    "CLUB_OUT_MSG",
    "CREATE_SEND_ERROR",
    "CREATE_OK",
    "CHANGE_SEND_ERROR",
    "CHANGE_OK",
    "PACK_BUY_DOING",
    "PACK_BUY_SEND_ERROR",
    "PACK_GET_SEND_ERROR",
    "PACK_BUY_OK",
    "GETINFO_USR_OK",
    "GETINFO_LOBBY_OK",
    "GETINFO_ROOM_OK",
    "CHAT_DALABA_SEND_ERROR",
    "CHAT_XIAOLABA_SEND_ERROR",
    "CHAT_TOURIST_SEND_ERROR",
    "LOGOUT_LOBBY_SELF",
    "LOGOUT_LOBBY_NOKEEP",
    "LOGOUT_IDX_LOGIN_LOBBY",
    "LOGOUT_IDX_LOGIN_ROOM",
    "LOGOUT_LOBBY_CMDERR",
    "LOGOUT_LOBBY_TOKENERR",
    "LOGOUT_ROOM_CMDERR",
    "CREATEROOM_ERROR",
    "VIP_KICK_OUT_ROOM_PERMISSIONS",
    "VIP_KICK_OUT_ROOM_TIME",
};

const char* const kNames1000[] = {
    "AUTH_NORMAL",     "AUTH_NOTEXIST",   "AUTH_PWDERROR", "AUTH_TOURISTERROR",
    "AUTH_CACHEERROR", "AUTH_TOKENERROR", "AUTH_MAX",
};

const char* const kNames2000[] = {
    "LOBBY_NORMAL",
    "LOBBY_LOGIN_IDLOCK",
    "LOBBY_LOGIN_TOOOLD",
    "LOBBY_LOGIN_NOTEXIST",
    "LOBBY_LOGIN_NOAVATAR",
    "LOBBY_USERINFO_NOTEXIST",
    "LOBBY_USERINFO_INDULGE",
    "LOBBY_ADDFRIEND_NORMAL",
    nullptr,
    "LOBBY_ADDFRIEND_INPROCESS",
    "LOBBY_ADDFRIEND_REPEAT",
    "LOBBY_ADDFRIEND_FRIEND",
    "LOBBY_ADDFRIEND_REFUSE",
    "LOBBY_ADDFRIEND_OFFLINE",
    "LOBBY_ADDFRIEND_DBERROR",
    "LOBBY_ADDFRIEND_ADDSELF",
    "LOBBY_ADDFRIEND_ALREADY",
    "LOBBY_ADDFRIEND_NOTEXIST",
    "LOBBY_ADDFRIEND_MAXCOUNT",
    "LOBBY_ADDFRIEND_MAXCOUNT2",
    "LOBBY_ADDFRIEND_INBLACK",
    "LOBBY_DELFRIEND_NOTEXIST",
    "LOBBY_ADDBLACK_NORMAL",
    "LOBBY_ADDBLACK_ADDSELF",
    "LOBBY_ADDBLACK_ALREADY",
    "LOBBY_ADDBLACK_NOTEXIST",
    "LOBBY_ADDBLACK_MAXCOUNT",
    "LOBBY_DELBLACK_NOTEXIST",
    "LOBBY_CLUB_MAXCOUNT",
    "LOBBY_CREATECLUB_EXIST",
    "LOBBY_DIMICLUB_NOTEXIST",
    "LOBBY_SPEAKER_BALANCE",
    "LOBBY_CREATEAVARAT_ERROR",
    "LOBBY_CHANGEAVARAT_NOFIND",
    "LOBBY_CHANGENICKNAME_ERR",
    "LOBBY_BUY_ERROR",
    "LOBBY_BUY_NOMONEY",
    "LOBBY_BUY_SEXERROR",
    "LOBBY_BUY_ISVIP",
    "LOBBY_BUY_NOSPACE",
    "LOBBY_BUY_ISFULL",
    "LOBBY_GETPACK_ERROR",
    "LOBBY_DELPACK_ERROR",
    "LOBBY_USEPACK_ERROR",
    "LOBBY_TASK_STEP_OVER",
    "LOBBY_TASK_STEP_ERRSTEP",
    "LOBBY_TASK_STEP_ERRPRIZE",
    "LOBBY_KICK_BY_IDX",
    "LOBBY_KICK_BY_NET",
};

const char* const kNames3000[] = {
    "ROOM_NORMAL",
    "ROOM_TOKEN_ERROR",
    "ROOM_LOGIN_NONE",
    "ROOM_LOGIN_SUCCESS",
    "ROOM_LOGIN_AGAIN",
    "ROOM_LOGIN_NOUIN",
    "ROOM_LOGIN_FULL",
    "ROOM_LOGIN_IFULL",
    "ROOM_LOGIN_EPWD",
    "ROOM_LOGIN_CLOSE",
    "ROOM_LOGIN_INBLACK",
    "ROOM_LOGIN_INTBLACK",
    "ROOM_LOGIN_NOTHIS",
    "ROOM_LOGIN_LOCK",
    "ROOM_LOGIN_IP_INVALIED",
    "ROOM_ERROR_ROOMINFO",
    "ROOM_ERROR_APPLYLIST",
    "ROOM_ERROR_MEMLIST",
    "ROOM_ERROR_UNCHAIN",
    "ROOM_ERROR_PESIDEASSISTANT",
    "ROOM_ERROR_PESIDE",
    "ROOM_ERROR_SUBHOST",
    "ROOM_ERROR_BLACKLIST",
    "ROOM_ERROR_PASSWORD",
    "ROOM_ERROR_INPUTFLAG",
    "ROOM_ERROR_LOGO",
    "ROOM_ERROR_ONMIC",
    "ROOM_ERROR_CHATFLAG",
    "ROOM_ERROR_WELCOME",
    "ROOM_ERROR_AFFICHE",
    "ROOM_ERROR_ROOMSWITCH",
    "ROOM_ERROR_ROOMNAME",
    "ROOM_ERROR_PARTINFO",
    "ROOM_ERROR_ALREADYMEMBER",
    "ROOM_ERROR_MEMLISTFULL",
    "ROOM_ERROR_ADDAGAIN",
    "ROOM_ERROR_BLACKFULL",
    "ROOM_ERROR_APPLYREFUSE",
    "ROOM_ERROR_NOTMEMBER",
    "ROOM_ERROR_OWER2FULL",
    "ROOM_ERROR_VJFULL",
    "ROOM_ERROR_VJAFULL",
    "ROOM_ERROR_APPLYAGAIN",
    "ROOM_ERROR_NOCHAT",
    "ROOM_ERROR_FORBIDEN",
    "ROOM_ERROR_APPLYFULL",
    "ROOM_ERROR_GIFT_BALANCE",
    "ROOM_ERROR_GIFT_UNKOWN",
    "ROOM_ERROR_GIFT_NOTEXIST",
    "ROOM_ERROR_GIFT_OFFLINE",
    "ROOM_ERROR_MEMBER",
    "ROOM_TMP_CREATE_ERROR",
    "ROOM_ERROR_GIFT_LEFT",
};

const char* const kNames9999[] = {
    "OPTION_TIMEOUT",
    "OPTION_NOTCONN",
    "OPTION_PERMISSIONS_ERROR",
};

const char* const kNames100100[] = {
    "PRI_VEDIO_ERROR_POWER_NO_ENOUGH",   "PRI_VEDIO_ERROR_FULL",       "PRI_VEDIO_ERROR_NOTFIND_THIS_GUY_ONMIC",
    "PRI_VEDIO_ERROR_GUY_NO_INTHISROOM", "PRI_VEDIO_ERROR_INVITE_NUM", "PRI_VEDIO_ERROR_GUY_NOIN_INVITE_MAP",
};

struct Range {
    int first;
    const char* const* names;
    int count;
};

template <size_t N>
constexpr Range range(int first, const char* const (&names)[N]) {
    return {first, names, static_cast<int>(N)};
}

const Range kRanges[] = {
    range(1, kNames1),       range(1000, kNames1000), range(2000, kNames2000),
    range(3000, kNames3000), range(9999, kNames9999), range(100100, kNames100100),
};

// The codes that Load reads (1006 has a name but is not loaded).
const int kLoaded[][2] = {{1, 170}, {1000, 1005}, {2000, 2048}, {3000, 3052}, {9999, 10001}, {100100, 100106}};

std::string cutText(std::string s, size_t most) {
    if (s.size() > most)
        s.resize(most);
    return s;
}

}  // namespace

CMngStr& CMngStr::GetInstance() {
    static CMngStr instance;
    return instance;
}

const char* CMngStr::GetCodeName(int code) {
    for (const Range& r : kRanges)
        if (code >= r.first && code < r.first + r.count)
            return r.names[code - r.first];
    return nullptr;
}

const char* CMngStr::GetRoleName() const {
    switch (roleCode) {
        case 0: return "普通用户";
        case 1: return "室主";
        case 2:
        case 3:
        case 7: return "游戏管理员";
        case 4: return "管理员";
        case 5: return "管理员助理";
        case 6: return "房间会员";
        case 8: return "副室主";
        default: return "未指定的权限";
    }
}

bool CMngStr::Load(const std::string& folder) {
    IniFile ini;
    ini.Load(folder + "/err_msg.ini");
    for (const auto& span : kLoaded) {
        for (int code = span[0]; code <= span[1]; ++code) {
            const char* key = GetCodeName(code);
            if (!key)
                continue;  // no key to look up: the code stays without text
            texts_[code] = ini.Get("MSG", key, key, 256);
        }
    }
    return true;
}

void CMngStr::ClearContext() {
    operatorId = 0;
    targetId = 0;
    std::memset(clubName, 0, sizeof(clubName));
    roleCode = 0;
}

std::string CMngStr::FillTemplate(const std::string& text) const {
    static const char* const kKeys[] = {"oname", "bname", "oidx", "bidx", "myclub", "club", "power", "time"};
    CMngData& data = CMngData::GetInstance();
    std::string out = text;
    size_t i = 0;
    while (i < out.size()) {
        if (out[i] != '@' || (i > 0 && out[i - 1] == '/')) {
            ++i;
            continue;
        }
        int which = -1;
        for (int k = 0; k < 8; ++k) {
            if (out.compare(i + 1, std::strlen(kKeys[k]), kKeys[k]) == 0) {
                which = k;
                break;
            }
        }
        if (which < 0) {
            ++i;
            continue;
        }
        std::string value;
        char number[16];
        switch (which) {
            case 0:
            case 1: {
                const int id = which == 0 ? operatorId : targetId;
                value = id == 0 ? std::string("未指定的玩家") : cutText(data.UserName(id), 63);
                break;
            }
            case 2:
            case 3:
                std::snprintf(number, sizeof(number), "%d", which == 2 ? operatorId : targetId);
                value = number;
                break;
            case 4: {
                // The club (room) my own record holds a role in.
                UserRecord me;
                if (data.GetUser(me, data.myUserId))
                    value = cutText(std::string(me.data.roleRoomName,
                                                strnlen(me.data.roleRoomName, sizeof(me.data.roleRoomName))),
                                    49);
                break;
            }
            case 5: {
                const std::string club(clubName, strnlen(clubName, sizeof(clubName)));
                value = club.empty() ? std::string("未指定的房间名") : cutText(club, 49);
                break;
            }
            case 6: value = GetRoleName(); break;
            case 7:
                std::snprintf(number, sizeof(number), "%d", data.loginTimeLimit);
                value = number;
                break;
        }
        const size_t keyLen = 1 + std::strlen(kKeys[which]);
        // Never past the work area: the value is cut to what still fits.
        const size_t rest = out.size() - keyLen;
        const size_t room = kWorkArea - 1 > rest ? kWorkArea - 1 - rest : 0;
        if (value.size() > room)
            value.resize(room);
        out.replace(i, keyLen, value);
        // A value is never scanned for placeholders of its own.
        i += value.size();
    }
    if (out.size() > kWorkArea - 1)
        out.resize(kWorkArea - 1);
    return out;
}

const char* CMngStr::GetMsg(const char* prefix, int code) {
    output_.clear();
    if (prefix && (code == kTimeOutCode || code == kNotConnectedCode))
        output_ += prefix;
    char tail[48];
    auto it = texts_.find(code);
    if (it != texts_.end()) {
        std::snprintf(tail, sizeof(tail), "(%d)", code);
        output_ += FillTemplate(it->second);
        output_ += tail;
        ClearContext();
    } else {
        std::snprintf(tail, sizeof(tail), "发生未知错误，请重试(%d)", code);
        output_ += tail;
    }
    return output_.c_str();
}

}  // namespace ac
