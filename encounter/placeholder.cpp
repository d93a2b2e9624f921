// Keeps the library non-empty until the first helpers land.
namespace { [[maybe_unused]] int tandeoencounterPlaceholder = 0; }
