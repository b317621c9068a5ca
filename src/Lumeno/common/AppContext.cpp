#include "common/AppContext.h"

namespace {

// The application object, once it has published itself.
CAppContext* g_published = nullptr;

}  // namespace

CAppContext* CAppContext::existing() { return g_published; }

void CAppContext::publish(CAppContext* app) { g_published = app; }
