/*
 * Looks up the unpack export once at construction and passes version results to the current
 * machine's state.
 */
#include "machine/GameServices.h"

#include "common/AppContext.h"
#include "machine/StateGameNew.h"

C7zMgr::C7zMgr() {
    if (m_library.open("Archkit"))
        fileDeco = m_library.function<FileDecoFn>("_archkit_file_deco");
}

void CVersionListener::onVersionResult() {
    if (GameMachine* machine = currentGameMachine())
        (*machine)->eventVersionCheckResult();
}
