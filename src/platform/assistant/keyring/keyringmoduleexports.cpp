// The keyring module's only exported function (see ModuleSecretStore).
#include "platform/assistant/keyring/keychainsecretstore.h"
#include "platform/assistant/modulesecretstore.h"

extern "C" __attribute__((visibility("default"))) brisvel::platform::SecretStore*
brisvel_create_secret_store() {
    return new brisvel::platform::KeychainSecretStore();
}
