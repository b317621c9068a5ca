// Request steps of the authentication: the token and the channel list.
#include "MachineInfo.h"
#include "Net/RequestCommon.h"

#include <cstdio>

namespace ac {

using namespace req;

void CMngRequest::Auth(CBaseTransaction& v, CParamManage*) {
    if (Failed(v))
        return;
    CMngData& d = D();
    int rc;
    if (d.account[0]) {
        rc = R().IdPassAuth(d.account, d.password);
    } else if (d.password[0]) {
        v.SetResult(-12);
        return;
    } else {
        rc = R().TouristAuth();
    }
    Refused(v, rc, 5);
}

void CMngRequest::GetChannellist(CBaseTransaction& v, CParamManage* p) {
    if (Failed(v))
        return;
    const int32_t n = Int(p);
    Refused(v, R().GetChannellist(n, macText()), 10);
}

}  // namespace ac
