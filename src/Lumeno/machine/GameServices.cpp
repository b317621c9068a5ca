#include "machine/GameServices.h"

#include "app/AppContext.h"
#include "machine/StateGameNew.h"

// The A/V library's own destroy function takes this one's place when it is
// linked in.
__attribute__((weak)) void Av::destroyAv(IAv* av) { delete av; }

C7zMgr::C7zMgr() {
    if (m_library.open("Archkit"))
        fileDeco = m_library.function<FileDecoFn>("_archkit_file_deco");
}

void CVersionListener::onVersionResult() {
    if (GameMachine* machine = currentGameMachine())
        (*machine)->eventVersionCheckResult();
}
