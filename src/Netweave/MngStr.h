// Result-code texts: the texts of err_msg.ini, section MSG, one key per code
// (the code's symbolic name), with placeholders for the people, club, role and
// time a message is about.
#pragma once

#include "Uncopyable.h"

#include <map>
#include <string>

namespace ac {

class CMngStr : public CUncopyable {
public:
    static CMngStr& GetInstance();
    virtual ~CMngStr() = default;

    // Reads the texts of "<folder>/err_msg.ini"; a missing file or key gives
    // the symbolic name as the text. Always true.
    bool Load(const std::string& folder);
    // The text of `code` (the prefix in front of it for 9999 and 10000),
    // followed by "(code)"; valid until the next call.
    const char* GetMsg(const char* prefix, int code);
    static const char* GetCodeName(int code);
    // The name of the role in the role field.
    const char* GetRoleName() const;

    // The substitution context: set right before GetMsg; a successful lookup
    // clears it.
    int operatorId = 0;
    int targetId = 0;
    char clubName[50] = {};
    int roleCode = 0;

    // Work area of one text, NUL included.
    static constexpr size_t kWorkArea = 4096;
    static constexpr int kTimeOutCode = 9999;
    static constexpr int kNotConnectedCode = 10000;

private:
    CMngStr() = default;
    std::string FillTemplate(const std::string& text) const;
    void ClearContext();

    std::map<int, std::string> texts_;
    std::string output_;
};

}  // namespace ac
