/*
 * Keeps one process-wide table from name to builder and the template last built from it; Load
 * builds on demand for the current engine.
 */
#include "platform/core/resources.h"

#include <map>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace skewer::Resources {
namespace {

struct Entry {
    TemplateBuilder builder;
    Ref<SceneObject> built;  // the template on the engine that built it
};

std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}

}  // namespace

void Register(std::string name, TemplateBuilder builder) {
    // Replacing an entry also clears its built handle, so the next Load runs the new builder.
    Entries()[std::move(name)] = {std::move(builder), {}};
}

bool Has(std::string_view name) {
    return Entries().find(name) != Entries().end();
}

SceneObject* Load(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) {
        Log::Error("Resource '" + std::string(name) + "' is not registered");
        return nullptr;
    }
    Entry& e = it->second;
    SceneObject* t = e.built.get();
    if (t && &t->engine() == &Engine::Current()) return t;
    Engine& engine = Engine::Current();
    SceneObject& root = engine.CreateTemplate(it->first);
    engine.MarkPersistent(root);
    // Stored before the builder runs, so a builder that loads its own name gets this root back
    // instead of building again without end.
    e.built = root;
    e.builder(root);
    return &root;
}

SceneObject& CreateTemplate(SceneObject& owner, std::string name) {
    Engine& engine = owner.engine();
    SceneObject& t = engine.CreateTemplate(std::move(name));
    engine.SetParent(t, &owner, /*worldPositionStays=*/false);
    return t;
}

}  // namespace skewer::Resources
