/*
 * Makes a throwaway certificate authority and two server certificates by running the openssl
 * program several times. TestCertificates::make writes the configuration into the folder, then
 * runs a table of steps in order and stops at the first failure. The steps pass results on through
 * files in that folder, which must already exist and be writable.
 */
#include "LoopHttp.h"

#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace loophttp {

namespace {

// With "prompt = no" the name comes from [dn] instead of a question; steps that pass -subj
// override it. The [authority] and [server] sections are chosen by -extensions.
constexpr const char* kConfig = R"([req]
distinguished_name = dn
prompt = no
[dn]
CN = Loopback Test Authority
[authority]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign,cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = CA:FALSE
keyUsage = critical,digitalSignature,keyEncipherment
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1,DNS:localhost
)";

// Runs openssl with `args`, its output thrown away; true when it succeeded.
bool openssl(std::vector<std::string> args) {
    // By convention the first argument is the program's name. Insert it before taking pointers
    // below, since the insertion may move the strings.
    args.insert(args.begin(), "openssl");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input is empty too, so openssl cannot wait at the terminal for an answer.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "openssl", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    // Death by a signal counts as failure, as does any exit code but 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool TestCertificates::make(const std::string& folder, std::string* error) {
    const std::string config = folder + "/openssl.cnf";
    // The temporary stream closes at the end of this statement, so the text is on file before
    // openssl reads it.
    std::ofstream(config) << kConfig;
    caFile = folder + "/authority.pem";
    certFile = folder + "/server.pem";
    keyFile = folder + "/server.key";
    untrustedCertFile = folder + "/untrusted.pem";
    untrustedKeyFile = folder + "/untrusted.key";
    const std::string authorityKey = folder + "/authority.key";
    const std::string request = folder + "/server.csr";
    const std::vector<std::string> newKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                                             "-nodes"};
    // Puts the key options after the first two arguments: {"req", "-x509", ...} becomes req -x509
    // -newkey ec and so on. Because of -nodes the keys are written without a passphrase.
    auto with = [&newKey](std::vector<std::string> args) {
        args.insert(args.begin() + 2, newKey.begin(), newKey.end());
        return args;
    };
    // Order matters: the third step signs the second's request with the first's key. The last is
    // signed by its own key but uses the same [server] extensions and subject, so the issuer is
    // what sets it apart. Certificates last two days, so make them afresh rather than keep them.
    const struct {
        const char* what;
        std::vector<std::string> args;
    } steps[] = {
        {"the authority", with({"req", "-x509", "-config", config, "-extensions", "authority", "-keyout",
                                authorityKey, "-out", caFile, "-days", "2"})},
        {"the server's request",
         with({"req", "-new", "-config", config, "-subj", "/CN=127.0.0.1", "-keyout", keyFile, "-out", request})},
        {"the server's certificate",
         {"x509", "-req", "-in", request, "-CA", caFile, "-CAkey", authorityKey, "-CAcreateserial", "-out",
          certFile, "-days", "2", "-extfile", config, "-extensions", "server"}},
        {"the untrusted certificate",
         with({"req", "-x509", "-config", config, "-extensions", "server", "-subj", "/CN=127.0.0.1", "-keyout",
               untrustedKeyFile, "-out", untrustedCertFile, "-days", "2"})},
    };
    for (const auto& step : steps) {
        if (!openssl(step.args)) {
            if (error)
                *error = std::string("openssl could not make ") + step.what;
            return false;
        }
    }
    return true;
}

}  // namespace loophttp
