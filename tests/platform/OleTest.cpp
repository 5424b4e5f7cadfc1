/*
 * Checks the BSTR, VARIANT and COM runtime helpers: length and terminator rules for strings,
 * ownership of text and interface references through copy and clear, the variant builders,
 * per-thread counting of OLE initialisation, and the ProgID registry behind CoCreateInstance.
 * CCounted counts references: its Release never deletes, so tests on a stack object can read refs
 * directly.
 */
#include "Bstr.h"
#include "ComRuntime.h"
#include "Variant.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// An object that counts its references, for the ownership rules.
class CCounted : public IDispatch {
public:
    // Starts at 1 for the stack owner. QueryInterface adds one only for IDispatch or IUnknown.
    int refs = 1;
    HRESULT QueryInterface(REFIID riid, void** ppv) override
    {
        if (!(riid == IID_IDispatch) && !(riid == IID_IUnknown))
            return E_NOINTERFACE;
        ++refs;
        *ppv = this;
        return S_OK;
    }
    ULONG AddRef() override { return static_cast<ULONG>(++refs); }
    ULONG Release() override { return static_cast<ULONG>(--refs); }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
};

TEST(Bstr, KeepsLengthEmbeddedZerosAndTerminator)
{
    const char16_t chars[] = {u'a', 0, u'b'};
    // The embedded zero is kept, so the length is 3, not 1, and a terminator follows the third
    // character.
    BSTR text = SysAllocStringLen(chars, 3);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(SysStringLen(text), 3u);
    EXPECT_EQ(text[3], 0);
    EXPECT_EQ(BstrView(text), std::u16string_view(chars, 3));
    SysFreeString(text);
    // A null BSTR reads as an empty string of length 0, and freeing it is accepted.
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(BstrView(nullptr), u"");
    SysFreeString(nullptr);
    BSTR copy = SysAllocString(u"hello");
    EXPECT_EQ(SysStringLen(copy), 5u);
    SysFreeString(copy);
}

TEST(Variant, CopyDuplicatesTextAndAddsReference)
{
    VARIANT a = MakeBstrVariant(u"text");
    VARIANT b;
    VariantInit(&b);
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    // The copy has its own text, so clearing a leaves b readable.
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_EQ(BstrView(b.bstrVal), u"text");
    VariantClear(&a);
    EXPECT_EQ(a.vt, VT_EMPTY);
    EXPECT_EQ(BstrView(b.bstrVal), u"text");

    CCounted object;
    VARIANT d = MakeDispatchVariant(&object);
    object.AddRef(); // the reference d owns
    ASSERT_EQ(VariantCopy(&b, &d), S_OK); // also frees b's text
    // One reference for the owner, one for d and one added by the copy make 3. Clearing both
    // variants brings it back to 1.
    EXPECT_EQ(object.refs, 3);
    VariantClear(&b);
    VariantClear(&d);
    EXPECT_EQ(object.refs, 1);
}

TEST(Variant, BuildersSetTypeAndValue)
{
    EXPECT_EQ(MakeI2Variant(-4167).iVal, -4167);
    EXPECT_EQ(MakeI4Variant(7).vt, VT_I4);
    EXPECT_EQ(MakeR8Variant(2.5).dblVal, 2.5);
    EXPECT_EQ(MakeBoolVariant(true).boolVal, VARIANT_TRUE);
    EXPECT_EQ(MakeBoolVariant(false).boolVal, VARIANT_FALSE);
    const VARIANT missing = MakeMissingVariant();
    EXPECT_EQ(missing.vt, VT_ERROR);
    EXPECT_EQ(missing.scode, DISP_E_PARAMNOTFOUND);
}

TEST(ComRuntime, BuildVersionHasMajor23)
{
    EXPECT_EQ(CoBuildVersion() >> 16, 23u);
}

TEST(ComRuntime, InitialisationIsCountedPerThread)
{
    EXPECT_FALSE(IsOleInitializedOnThisThread());
    EXPECT_EQ(OleInitialize(nullptr), S_OK);
    // The second call reports S_FALSE but still needs its own OleUninitialize: after one
    // Uninitialize the thread is still initialised, and after the second it is not.
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
    bool otherThread = true;
    // Initialisation belongs to the calling thread, so a new thread starts uninitialised.
    std::thread([&] { otherThread = IsOleInitializedOnThisThread(); }).join();
    EXPECT_FALSE(otherThread);
    OleUninitialize();
    EXPECT_TRUE(IsOleInitializedOnThisThread());
    OleUninitialize();
    EXPECT_FALSE(IsOleInitializedOnThisThread());
}

TEST(ComRuntime, RegistryMapsProgIdToClassAndCreatesObjects)
{
    const CLSID clsid{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
    CCounted object;
    CLSID found;
    EXPECT_EQ(CLSIDFromProgID(u"Test.Counted", &found), CO_E_CLASSSTRING);
    ASSERT_TRUE(RegisterProgId(u"Test.Counted", clsid, [&]() -> IDispatch* {
        object.AddRef();
        return &object;
    }));
    // The lookup ignores case.
    ASSERT_EQ(CLSIDFromProgID(u"test.COUNTED", &found), S_OK);
    EXPECT_EQ(found, clsid);

    void* created = nullptr;
    // Before OleInitialize, creation fails even for a registered class.
    EXPECT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created), CO_E_NOTINITIALIZED);
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created), S_OK);
    EXPECT_EQ(created, static_cast<IDispatch*>(&object));
    // The factory's AddRef makes 2; the Release that follows brings refs back to 1.
    EXPECT_EQ(object.refs, 2);
    static_cast<IDispatch*>(created)->Release();
    // An unknown class sets created to null.
    EXPECT_EQ(CoCreateInstance(CLSID{}, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(created, nullptr);
    // A non-null outer object is refused with CLASS_E_NOAGGREGATION.
    EXPECT_EQ(CoCreateInstance(clsid, &object, CLSCTX_LOCAL_SERVER, IID_IDispatch, &created), CLASS_E_NOAGGREGATION);
    OleUninitialize();

    EXPECT_TRUE(UnregisterProgId(u"Test.Counted"));
    EXPECT_EQ(CLSIDFromProgID(u"Test.Counted", &found), CO_E_CLASSSTRING);
    // The ProgID is already gone, so a second unregister reports failure.
    EXPECT_FALSE(UnregisterProgId(u"Test.Counted"));
}

} // namespace
