// Statistics texts as other users' machines send them: the first byte picks
// the direction, the rest is the text.
#include "HandlerTable.h"
#include "ParamManage.h"
#include "ThingsManage.h"
#include "base/Log.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = [] {
        logSetOutputs(logInstance(), 0);
        return true;
    }();
    (void)quiet;
    if (size == 0 || size > 4096)
        return 0;
    const uint8_t direction = data[0] % 3;
    std::vector<uint8_t> block;
    block.push_back(direction);
    const int32_t user = 7;
    block.insert(block.end(), reinterpret_cast<const uint8_t*>(&user),
                 reinterpret_cast<const uint8_t*>(&user) + 4);
    const uint32_t n = static_cast<uint32_t>(size - 1 + 1);  // the text and its NUL
    block.insert(block.end(), reinterpret_cast<const uint8_t*>(&n), reinterpret_cast<const uint8_t*>(&n) + 4);
    block.insert(block.end(), data + 1, data + size);
    block.push_back(0);
    ac::CParamManage p;
    p.Attach(block.data(), static_cast<uint32_t>(block.size()));
    ac::StepHandler h = ac::GetHandler(ac::HandlerId::OnRecvPcData);
    if (!h)
        return 0;
    ac::CTransactionList views;
    h(views.ViewOf(ac::View::Listener), &p);
    return 0;
}
