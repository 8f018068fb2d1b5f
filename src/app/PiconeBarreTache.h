// The notification-area icon component.
#pragma once

#include <memory>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"

class TPiconeBarreTache : public TComponent {
public:
    explicit TPiconeBarreTache(TComponent* owner);
    ~TPiconeBarreTache() override;

    TIcon* Icone() const { return icone_.get(); }
    void SetIcone(TIcon* icon);

private:
    std::unique_ptr<TIcon> icone_;
};
