SET SERVEROUTPUT ON
-- LENGTH and SUBSTR count characters of UTF-8 text, also on the in-place
-- path of v := SUBSTR(v, ...); a byte that starts no character counts alone.
DECLARE
  v VARCHAR2(30) := 'héllo wörld';
  w VARCHAR2(30);
BEGIN
  DBMS_OUTPUT.PUT_LINE(LENGTH(v)); -- expect: 11
  DBMS_OUTPUT.PUT_LINE(SUBSTR(v, 2, 2)); -- expect: él
  DBMS_OUTPUT.PUT_LINE(SUBSTR(v, -4)); -- expect: örld
  w := v;
  v := SUBSTR(v, 8, 2);
  DBMS_OUTPUT.PUT_LINE(v || ' ' || LENGTH(w)); -- expect: ör 11
  v := '日本語';
  DBMS_OUTPUT.PUT_LINE(LENGTH(v) || ' ' || LENGTHB(v) || ' ' || SUBSTR(v, 2)); -- expect: 3 9 本語
END;
/
