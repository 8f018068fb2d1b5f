#include "app/PiconeBarreTache.h"

TPiconeBarreTache::TPiconeBarreTache(TComponent* owner) : TComponent(owner), icone_(std::make_unique<TIcon>()) {}

TPiconeBarreTache::~TPiconeBarreTache() = default;

void TPiconeBarreTache::SetIcone(TIcon* icon) { icone_->Assign(icon); }
