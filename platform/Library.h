// Run-time loading of a library that ships beside the program. The library is
// always loaded from the program's own folder by full path, never through the
// system's search order, so a file of the same name planted elsewhere (the
// working directory, PATH) cannot be loaded in its place.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

using LibraryHandle = std::uintptr_t;  // 0: not loaded

// One loaded library, freed when the object goes (or is assigned another).
// Whoever started something inside the library (a thread, a hook) stops it
// before the object goes.
class ProgramLibrary {
public:
    ProgramLibrary() = default;  // nothing loaded
    // Loads `fileName` from the program's folder; Loaded() says whether it
    // was there.
    explicit ProgramLibrary(const std::string& fileName);
    ~ProgramLibrary() { Free(); }
    ProgramLibrary(ProgramLibrary&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
    ProgramLibrary& operator=(ProgramLibrary&& other) noexcept {
        if (this != &other) {
            Free();
            handle_ = other.handle_;
            other.handle_ = 0;
        }
        return *this;
    }
    ProgramLibrary(const ProgramLibrary&) = delete;
    ProgramLibrary& operator=(const ProgramLibrary&) = delete;

    bool Loaded() const { return handle_ != 0; }
    LibraryHandle Handle() const { return handle_; }

    // The export `name` as a function of type `Signature`, e.g.
    // Procedure<int(unsigned)>("Name"); null when nothing is loaded or the
    // library has no such export. The caller names the right signature: the
    // library's file says nothing of it.
    template <typename Signature>
    Signature* Procedure(const char* name) const {
        return reinterpret_cast<Signature*>(Address(name));
    }

private:
    // Any function pointer type converts to this one and back unchanged.
    using AnyProcedure = void (*)();
    AnyProcedure Address(const char* name) const;
    void Free();

    LibraryHandle handle_ = 0;
};

}  // namespace platform
