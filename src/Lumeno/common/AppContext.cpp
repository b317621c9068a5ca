#include "common/AppContext.h"

#include "base/Utility.h"

namespace {

// The application object, once it has published itself.
CAppContext* g_published = nullptr;

}  // namespace

CAppContext* CAppContext::existing() { return g_published; }

void CAppContext::publish(CAppContext* app) { g_published = app; }

bool appExiting() {
    CAppContext* app = CAppContext::existing();
    return app && app->exiting;
}

std::string mediaFolder(std::u16string CFrameMedia::*field) {
    CAppContext* app = CAppContext::existing();
    std::string folder;
    if (app)
        CUtility::wc2mbc((app->media.*field).c_str(), folder);
    return folder;
}
