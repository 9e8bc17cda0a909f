#pragma once
// RenderAssets: keeps meshes, materials and textures alive for the whole run, so that the
// Ref<Mesh> / Ref<Material> / Ref<Texture> held by renderers stay valid. Content builds its
// assets once and adds them here; they are found again by name.
//
// Use:
//   RenderAssets assets;
//   Mesh& box = assets.Add(MakeBox());
//   Material& skin = assets.Add(std::make_unique<Material>());   // see material.h
//   skin.name = "Skin";
//   Material* m = assets.Find<Material>("Skin");

#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/object.h"

namespace skewer {

class RenderAssets {
  public:
    /// Takes ownership of `asset` and returns it.
    template <class T>
    T& Add(std::unique_ptr<T> asset) {
        T& ref = *asset;
        assets_.push_back(std::move(asset));
        return ref;
    }
    /// Returns the first asset of type T whose `name` field equals `name`, or nullptr.
    template <class T>
    [[nodiscard]] T* Find(std::string_view name) const {
        for (const auto& a : assets_)
            if (auto* t = dynamic_cast<T*>(a.get()); t && t->name == name) return t;
        return nullptr;
    }
    [[nodiscard]] size_t size() const { return assets_.size(); }

  private:
    std::vector<std::unique_ptr<Object>> assets_;
};

}  // namespace skewer
