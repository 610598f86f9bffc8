// Run-time loading of a library and the look-up of its exports: the one way
// the program reaches a procedure it does not link against. A library is
// always loaded by full path, never through the system's search order, so a
// file of the same name planted elsewhere (the working directory, PATH)
// cannot be loaded in its place: the program's own libraries from the
// program's folder, the system's from the system folder.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

using LibraryHandle = std::uintptr_t;  // 0: not loaded

// One loaded library, freed when the object goes (or is assigned another).
// Whoever started something inside the library (a thread, a hook) stops it
// before the object goes.
class Library {
public:
    Library() = default;  // nothing loaded
    // `fileName` from the program's folder (a library that ships beside the
    // program); Loaded() says whether it was there.
    static Library FromProgramFolder(const std::string& fileName);
    // `fileName` from the system folder: a library of the system that not
    // every version of it has, or that the program does not link against.
    static Library FromSystemFolder(const std::string& fileName);

    ~Library() { Free(); }
    Library(Library&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
    Library& operator=(Library&& other) noexcept {
        if (this != &other) {
            Free();
            handle_ = other.handle_;
            other.handle_ = 0;
        }
        return *this;
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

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
    explicit Library(LibraryHandle handle) : handle_(handle) {}

    // Any function pointer type converts to this one and back unchanged.
    using AnyProcedure = void (*)();
    AnyProcedure Address(const char* name) const;
    void Free();

    LibraryHandle handle_ = 0;
};

}  // namespace platform
