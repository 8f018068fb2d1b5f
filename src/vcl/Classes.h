// Components: objects with an owner that frees them, a name, a state ("designing",
// "loading") and a Loaded step once a whole form resource has been read.
#pragma once

#include <functional>
#include <string>
#include <vector>

class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

class TFiler;

class TPersistent : public TObject {
public:
    // Declares the properties that a stored form carries beyond the published ones (binary
    // data and the like), through the filer's Define... calls.
    virtual void DefineProperties(TFiler& filer);
};

enum class TComponentStateFlag { Loading = 1, Designing = 2, Destroying = 4 };

class TComponentState {
public:
    bool Contains(TComponentStateFlag f) const { return (bits_ & static_cast<int>(f)) != 0; }
    void Include(TComponentStateFlag f) { bits_ |= static_cast<int>(f); }
    void Exclude(TComponentStateFlag f) { bits_ &= ~static_cast<int>(f); }

private:
    int bits_ = 0;
};

class TComponent : public TPersistent {
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const { return owner_; }
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    const TComponentState& ComponentState() const { return state_; }
    TComponentState& ComponentState() { return state_; }
    bool Designing() const { return state_.Contains(TComponentStateFlag::Designing); }

    // The components this one owns, in creation order.
    const std::vector<TComponent*>& Components() const { return components_; }
    TComponent* FindComponent(const std::string& name) const;

    // Called once all stored properties of the component have been read.
    virtual void Loaded();

    // Marks the component (and those it owns later) as edited in a designer.
    void SetDesigning(bool designing);

private:
    void InsertComponent(TComponent* c) { components_.push_back(c); }
    void RemoveComponent(TComponent* c);

    TComponent* owner_;
    std::string name_;
    TComponentState state_;
    std::vector<TComponent*> components_;
};

// Frees an object and clears the variable that referred to it.
template <typename T>
void FreeAndNil(T*& object) {
    T* doomed = object;
    object = nullptr;
    delete doomed;
}
