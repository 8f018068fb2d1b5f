/*
 * Ties component lifetimes into a tree: construction enters a component in its owner's list, and
 * destruction frees whatever it owns before taking it off that list. Deleting either a single
 * component or its owner therefore leaves no dangling entry.
 */
#include "vcl/Classes.h"

#include <algorithm>

#include "rtl/SysUtils.h"

void TPersistent::DefineProperties(TFiler&) {}

TComponent::TComponent(TComponent* owner) : owner_(owner) {
    if (owner_ != nullptr) {
        // Copied once, here; a later SetDesigning on the owner does not reach components it
        // already has.
        if (owner_->Designing()) state_.Include(TComponentStateFlag::Designing);
        owner_->InsertComponent(this);
    }
}

TComponent::~TComponent() {
    state_.Include(TComponentStateFlag::Destroying);
    // Owned components go last-created first, so that later ones never outlive what they use.
    while (!components_.empty()) {
        TComponent* last = components_.back();
        components_.pop_back();
        // With the owner cleared, the child's destructor skips RemoveComponent, as its entry is
        // already popped.
        last->owner_ = nullptr;
        delete last;
    }
    if (owner_ != nullptr) owner_->RemoveComponent(this);
}

void TComponent::RemoveComponent(TComponent* c) {
    auto it = std::find(components_.begin(), components_.end(), c);
    if (it != components_.end()) components_.erase(it);
}

TComponent* TComponent::FindComponent(const std::string& name) const {
    for (TComponent* c : components_) {
        // The size test must come first: std::equal reads name.size() characters from the
        // component's name. "Edit1" matches "EDIT1", and the earliest created match wins.
        if (c->Name().size() == name.size() &&
            std::equal(name.begin(), name.end(), c->Name().begin(),
                       [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                   std::tolower(static_cast<unsigned char>(b)); }))
            return c;
    }
    return nullptr;
}

void TComponent::Loaded() { state_.Exclude(TComponentStateFlag::Loading); }

void TComponent::SetDesigning(bool designing) {
    if (designing)
        state_.Include(TComponentStateFlag::Designing);
    else
        state_.Exclude(TComponentStateFlag::Designing);
}
