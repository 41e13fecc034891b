/*
 * Opens the OSMesa library on first use and runs a GL context that draws straight into a QImage.
 * The constructor goes in a fixed order: GL context, pixel buffer, make current, then the kit
 * context on top. The destructor undoes it from the top down, handing the kit back to the context
 * that was current before.
 */
#include "KitOSMesa.h"

#include <GL/osmesa.h>
#include <dlfcn.h>

#include "Errors.h"

namespace {
// OSMesa is opened privately at run time: linked in, its gl* symbols would shadow the system libGL's
// in a program that also draws on screen through Qt or GLFW.
struct TOSMesaLibrary {
  // decltype only borrows the type from the header, so nothing here needs linking.
  decltype(&::OSMesaCreateContextExt) CreateContextExt = nullptr;
  decltype(&::OSMesaDestroyContext) DestroyContext = nullptr;
  decltype(&::OSMesaMakeCurrent) MakeCurrent = nullptr;
  decltype(&::OSMesaGetProcAddress) GetProcAddress = nullptr;
  decltype(&::OSMesaPixelStore) PixelStore = nullptr;

  TOSMesaLibrary() {
    void* library = dlopen("libOSMesa.so.8", RTLD_NOW | RTLD_LOCAL);
    if (!library) library = dlopen("libOSMesa.so", RTLD_NOW | RTLD_LOCAL);
    if (!library) return;
    Bind(library, "OSMesaCreateContextExt", CreateContextExt);
    Bind(library, "OSMesaDestroyContext", DestroyContext);
    Bind(library, "OSMesaMakeCurrent", MakeCurrent);
    Bind(library, "OSMesaGetProcAddress", GetProcAddress);
    Bind(library, "OSMesaPixelStore", PixelStore);
  }
  template <class F>
  static void Bind(void* library, const char* name, F& function) {
    // dlsym gives null for a missing name, so Complete also turns down a library that lacks one of
    // the five functions.
    function = reinterpret_cast<F>(dlsym(library, name));
  }
  bool Complete() const { return CreateContextExt && DestroyContext && MakeCurrent && GetProcAddress && PixelStore; }
};

const TOSMesaLibrary& OSMesa() {
  static const TOSMesaLibrary library;  // never closed: contexts may outlive any owner
  return library;
}
}  // namespace

struct TKitOSMesaSurface::TState {
  OSMesaContext Context = nullptr;
  // The colour buffer itself, rows top-down, so the picture needs no read-back.
  QImage Buffer;
  // The body runs before Buffer is destroyed, so the context is gone before the memory it draws
  // into.
  ~TState() {
    if (Context) OSMesa().DestroyContext(Context);
  }
};

TKitOSMesaSurface::TKitOSMesaSurface(int width, int height, int depthBits)
    : FState(std::make_unique<TState>()), FPrevious(KitContext()), FWidth(width < 1 ? 1 : width), FHeight(height < 1 ? 1 : height) {
  if (FWidth > MaxSide || FHeight > MaxSide) throw Exception("Surface too large");
  if (!OSMesa().Complete()) throw Exception("Could not create OSMesa context!");
  FState->Context = OSMesa().CreateContextExt(OSMESA_RGBA, depthBits, 0, 0, nullptr);
  if (!FState->Context) throw Exception("Could not create OSMesa context!");
  FState->Buffer = QImage(FWidth, FHeight, QImage::Format_RGBA8888_Premultiplied);
  if (FState->Buffer.isNull()) throw Exception("Surface too large");
  // FContext is still null, so this binds only GL; the kit context is created once GL is current.
  MakeCurrent();
  FContext = std::make_unique<TKitOpenGLContext>(
      [](const char* name) { return reinterpret_cast<TKitGLProc>(OSMesa().GetProcAddress(name)); });
  SetKitContext(FContext.get());
  FContext->Screen().SetSize(FWidth, FHeight);
}

TKitOSMesaSurface::~TKitOSMesaSurface() {
  if (KitContext() == FContext.get()) SetKitContext(FPrevious);
  FContext.reset();
  OSMesa().MakeCurrent(nullptr, nullptr, GL_UNSIGNED_BYTE, 0, 0);
}

void TKitOSMesaSurface::MakeCurrent() {
  if (!OSMesa().MakeCurrent(FState->Context, FState->Buffer.bits(), GL_UNSIGNED_BYTE, FWidth, FHeight))
    throw Exception("Could not make OSMesa context current!");
  // Applies to the current context, so it must follow MakeCurrent; 0 makes the first row the top
  // one.
  OSMesa().PixelStore(OSMESA_Y_UP, 0);
  if (FContext) SetKitContext(FContext.get());
}

QImage TKitOSMesaSurface::Picture() const {
  // Drawing may still be pending; it has to reach the buffer before the copy is made.
  FContext->Finish();
  // The conversion divides the colour by alpha again: red 64 stored with alpha 128 comes out as
  // about 128.
  return FState->Buffer.convertToFormat(QImage::Format_ARGB32);
}
