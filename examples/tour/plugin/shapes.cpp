// The tour's plug-in, libtour-shapes.so: the tour knows it only by name and reaches its types
// and properties through reflection.
#include <cstdint>
#include <memory>
#include <string>

#include "brackenmoor/common/reflection_utilities.h"
#include "brackenmoor/platform/core/object.h"
#include "brackenmoor/platform/core/type.h"

namespace shapes {

using brackenmoor::platform::Object;

class Shape : public Object {
 public:
  Shape();
  ~Shape() override;

  const std::u16string& Name() const { return _name; }
  void SetName(std::u16string name) { _name = std::move(name); }
  const std::u16string& Colour() const { return _colour; }
  void SetColour(std::u16string colour) { _colour = std::move(colour); }
  std::int32_t LineWidth() const { return _lineWidth; }
  void SetLineWidth(std::int32_t width) { _lineWidth = width; }
  // Returns by value, unlike the other text getters, because the fallback for a null creator is a
  // temporary string.
  std::u16string Creator() const { return _creator ? _creator->Name() : u"(none)"; }
  const std::u16string& Handle() const { return _handle; }
  void SetHandle(std::u16string handle) { _handle = std::move(handle); }

 private:
  // The starting name, colour and line width repeat the DefaultValue entries in kShape; change
  // each pair together, or reflection reports a default that a new shape does not have.
  std::u16string _name = u"shape";
  std::u16string _colour = u"black";
  std::int32_t _lineWidth = 1;
  std::u16string _handle = u"h-0";
  // Not owned, and null when no creating module was found. It has no initializer here, so the
  // constructor must set it.
  const brackenmoor::platform::Assembly* _creator;
};

class Circle final : public Shape {
 public:
  double Radius() const { return _radius; }
  void SetRadius(double radius) { _radius = radius; }
  // Computed on each read, so it follows SetRadius at once: radius 2 gives about 12.57.
  double Area() const { return 3.14159265358979 * _radius * _radius; }

  /// A new circle, made by the plug-in's own code.
  static std::shared_ptr<Circle> Sample() { return std::shared_ptr<Circle>(new Circle()); }

 private:
  // Paired with DefaultValue(1.0) in kCircle.
  double _radius = 1;
};

class Outline : public Object {};

// The constructor asks which module's code is creating the shape.
Shape::Shape() : _creator(brackenmoor::common::ReflectionUtilities::GetInstantiatingAssembly()) {}

Shape::~Shape() = default;

namespace {

using brackenmoor::platform::RegisterType;
using brackenmoor::platform::TypeRegistration;

// DefaultValue and Browsable apply to the property named just before them, so the order of the
// chain matters: Browsable(false) hides Handle alone. Creator is given no setter and is therefore
// read-only. The registration runs as a static initializer when the module is loaded, with no call
// from the tour.
const TypeRegistration kShape{RegisterType<Shape>()
                                  .Base<Object>()
                                  .Property(u"Name", &Shape::Name, &Shape::SetName)
                                  .DefaultValue(u"shape")
                                  .Property(u"Colour", &Shape::Colour, &Shape::SetColour)
                                  .DefaultValue(u"black")
                                  .Property(u"LineWidth", &Shape::LineWidth, &Shape::SetLineWidth)
                                  .DefaultValue(1)
                                  .Property(u"Creator", &Shape::Creator)
                                  .Property(u"Handle", &Shape::Handle, &Shape::SetHandle)
                                  .Browsable(false)};
// Naming Shape as the base ties Circle to the properties registered above. Sample is static, so a
// caller that knows only names can obtain a circle without having an instance first.
const TypeRegistration kCircle{RegisterType<Circle>()
                                   .Base<Shape>()
                                   .Property(u"Radius", &Circle::Radius, &Circle::SetRadius)
                                   .DefaultValue(1.0)
                                   .Property(u"Area", &Circle::Area)
                                   .StaticProperty(u"Sample", &Circle::Sample)};
// Registered so that reflection knows the type, but marked as not public.
const TypeRegistration kOutline{RegisterType<Outline>().Base<Object>().NonPublic()};

}  // namespace
}  // namespace shapes
