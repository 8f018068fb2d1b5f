/*
 * Turns a parsed object tree into live components on a form. The text is parsed completely before
 * the form is touched. The root's properties then go to the form, and the nested objects are built
 * depth first, each parent placed and given its properties before its children exist. References
 * between components are queued on the way and set in a later pass, since a target may be declared
 * after the property that names it. Loaded runs once that pass is over.
 */
#include "vcl/resource/FormLoader.h"

#include <exception>
#include <utility>

#include "vcl/Menus.h"
#include "vcl/NameCompare.h"
#include "vcl/Streams.h"
#include "rtl/SysUtils.h"
#include "vcl/resource/FormErrors.h"

namespace {

// Holds the state of one load: queued references and created components build up during the
// recursion. Load moves the result out, so an instance serves for one call.
class TFormLoader {
public:
    explicit TFormLoader(TCustomForm& form) : form_(form), published_(form.Published()) {}

    TFormLoadResult Load(const TFormObject& root) {
        // Set before any property is applied, so that setters can tell a load is in progress. A
        // fault leaves by exception and skips the Loaded calls below.
        form_.ComponentState().Include(TComponentStateFlag::Loading);
        if (!root.Name.empty()) form_.SetName(root.Name);
        ApplyProperties(form_, root, true);
        for (const TFormObject& child : root.Children) CreateComponent(child, form_);
        // Needs every component to exist under its name, and comes before Loaded so that those
        // methods find the references set.
        ResolveReferences();
        form_.Loaded();
        for (TComponent* c : result_.Created) c->Loaded();
        return std::move(result_);
    }

private:
    // A reference property waiting for its target. Set receives the holder, Component, and
    // whatever is found under the name Target.
    struct TPendingReference {
        TComponent* Component;
        TReferenceSetter Set;
        std::string Target;
        std::string Property;  // "Form1.PopupMenu", for messages
        int Line;
    };

    static std::string Who(const TFormObject& obj) { return obj.Name.empty() ? "(" + obj.ClassName + ")" : obj.Name; }
    static std::string PropertyOf(const TFormObject& obj, const std::string& name) { return Who(obj) + "." + name; }

    // Runs `apply`, turning what it raises into an error that names the property and its line.
    template <typename F>
    static void Guard(int line, const std::string& what, F apply) {
        // Callers carry results out through captured variables and test them after Guard; raising
        // those faults inside apply would prefix the message twice.
        try {
            apply();
        } catch (const std::exception& e) {
            RaiseFormError(line, what + " : " + ErrorText(e));
        }
    }

    void CreateComponent(const TFormObject& obj, TComponent& enclosing) {
        const TComponentFactory* factory = FindComponentClass(obj.ClassName);
        if (factory == nullptr) RaiseFormError(obj.Line, "classe inconnue " + Quoted(obj.ClassName));
        // Tested before the new component gets its name, because afterwards the search would find
        // the component itself. Several objects may be unnamed.
        if (!obj.Name.empty() && form_.FindComponent(obj.Name) != nullptr)
            RaiseFormError(obj.Line, "nom de composant en double " + Quoted(obj.Name));
        TComponent* c = nullptr;
        // The form is the owner at every depth; the enclosing object matters only to Place.
        Guard(obj.Line, Who(obj), [&] { c = (*factory)(&form_); });
        if (c == nullptr) RaiseFormError(obj.Line, "la classe " + Quoted(obj.ClassName) + " n'a créé aucun composant");
        result_.Created.push_back(c);
        c->SetName(obj.Name);
        c->ComponentState().Include(TComponentStateFlag::Loading);
        AssignField(*c, obj);
        Place(*c, enclosing, obj);
        // Children are created after this, so they find a parent that already has its properties.
        ApplyProperties(*c, obj, false);
        for (const TFormObject& child : obj.Children) CreateComponent(child, *c);
    }

    // Uses the first published field whose name matches. Having no such field is not a fault, but
    // a matching field that refuses the component is.
    void AssignField(TComponent& c, const TFormObject& obj) {
        if (obj.Name.empty()) return;
        for (const auto& entry : published_.Fields) {
            const std::string& name = entry.first;
            if (!SameName(name, obj.Name)) continue;
            bool accepted = false;
            Guard(obj.Line, Who(obj), [&] { accepted = entry.second(&c); });
            if (!accepted)
                RaiseFormError(obj.Line, "le champ " + Quoted(name) + " de la fiche n'accepte pas un " + obj.ClassName);
            return;
        }
    }

    // A control goes on its parent before its properties are read, so that they apply to a
    // placed control (the skin, for one, needs its form when it reads its region).
    void Place(TComponent& c, TComponent& enclosing, const TFormObject& obj) {
        if (auto* control = dynamic_cast<TControl*>(&c)) {
            auto* parent = dynamic_cast<TWinControl*>(&enclosing);
            if (parent == nullptr)
                RaiseFormError(obj.Line, Quoted(Who(obj)) + " ne peut pas être posé sur " + Quoted(enclosing.Name()));
            Guard(obj.Line, Who(obj), [&] { control->SetParent(parent); });
        } else if (auto* item = dynamic_cast<TMenuItem*>(&c)) {
            // Items are appended as they are created, so the menu keeps the resource order.
            if (auto* menu = dynamic_cast<TPopupMenu*>(&enclosing)) menu->Items.push_back(item);
        }
    }

    const TPropertyEntry* Lookup(const TFormObject& obj, const std::string& name, bool isRoot) const {
        const TPropertyEntry* entry = FindProperty(obj.ClassName, name);
        // A form class of the program has no table of its own: it reads as a TForm.
        if (entry == nullptr && isRoot) entry = FindProperty("TForm", name);
        return entry;
    }

    [[noreturn]] static void RaiseUnknownProperty(const TFormObject& obj, const std::string& name, int line) {
        RaiseFormError(line, "propriété inconnue " + Quoted(name) + " pour " + Who(obj) + " (" + obj.ClassName + ")");
    }

    void ApplyProperties(TComponent& c, const TFormObject& obj, bool isRoot) {
        TReader reader;
        for (const TFormProperty& p : obj.Properties) {
            const std::string what = PropertyOf(obj, p.Name);
            // The root's Visible is kept for the caller and does not reach the form; without one,
            // VisibleAfterLoad stays false.
            if (isRoot && SameName(p.Name, "Visible")) {
                Guard(p.Line, what, [&] { result_.VisibleAfterLoad = p.Value.AsBoolean(); });
                continue;
            }
            const TPropertyEntry* entry = Lookup(obj, p.Name, isRoot);
            if (entry == nullptr) {
                // Binary data the tables do not know may be the component's own (DefineProperties).
                if (p.Value.Kind != TFormValueKind::Binary) RaiseUnknownProperty(obj, p.Name, p.Line);
                reader.AddBinaryProperty(p.Name, p.Value.Bytes, p.Line);
            } else if (entry->Value) {
                Guard(p.Line, what, [&] { entry->Value(c, p.Value); });
            } else if (entry->Event) {
                BindEvent(c, p, entry->Event, what);
            } else {
                std::string target;
                Guard(p.Line, what, [&] { target = p.Value.AsIdentifier(); });
                // Only the name is read now; ResolveReferences calls the setter.
                references_.push_back({&c, entry->Reference, target, what, p.Line});
            }
        }
        // Runs for every component, even with no binary data, and after all the properties found
        // in the tables.
        try {
            c.DefineProperties(reader);
        } catch (const std::exception& e) {
            // If the reader knows which property was being read, the error names it and its line;
            // otherwise it names the object.
            const TReader::TPendingProperty* failed = reader.Current();
            RaiseFormError(failed != nullptr ? failed->Line : obj.Line,
                           (failed != nullptr ? PropertyOf(obj, failed->Name) : Who(obj)) + " : " + ErrorText(e));
        }
        for (const TReader::TPendingProperty* p : reader.Unclaimed()) RaiseUnknownProperty(obj, p->Name, p->Line);
    }

    // Handlers can be bound at once, unlike references, since the published methods were collected
    // before the load began.
    void BindEvent(TComponent& c, const TFormProperty& p, const TEventBinder& bind, const std::string& what) {
        std::string handler;
        Guard(p.Line, what, [&] { handler = p.Value.AsIdentifier(); });
        // Points into published_, which lives as long as the loader. The null test in the loop
        // keeps the first match.
        const TMethod* method = nullptr;
        for (const auto& [name, m] : published_.Methods)
            if (method == nullptr && SameName(name, handler)) method = &m;
        if (method == nullptr) RaiseFormError(p.Line, "gestionnaire inconnu " + Quoted(handler) + " pour " + what);
        bool bound = false;
        Guard(p.Line, what, [&] { bound = bind(c, *method); });
        if (!bound)
            RaiseFormError(p.Line, "le gestionnaire " + Quoted(handler) + " n'a pas le type qu'attend " + what);
    }

    void ResolveReferences() {
        for (const TPendingReference& r : references_) {
            TComponent* target = form_.FindComponent(r.Target);
            if (target == nullptr) RaiseFormError(r.Line, "composant inconnu " + Quoted(r.Target) + " pour " + r.Property);
            bool accepted = false;
            Guard(r.Line, r.Property, [&] { accepted = r.Set(*r.Component, target); });
            if (!accepted)
                RaiseFormError(r.Line, Quoted(r.Target) + " n'est pas d'une classe qui convient à " + r.Property);
        }
    }

    TCustomForm& form_;
    TPublished published_;
    TFormLoadResult result_;
    std::vector<TPendingReference> references_;
};

}  // namespace

TFormLoadResult ReadFormResource(TCustomForm& form, const std::string& text) {
    // The class and property tables must be filled before Load looks anything up in them.
    RegisterStandardClasses();
    // A syntax error raises here, before the form has changed.
    TFormObject root = ParseFormResource(text);
    return TFormLoader(form).Load(root);
}
