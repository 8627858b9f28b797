SET SERVEROUTPUT ON
-- v := SUBSTR(v, ...) and v := v || TO_CHAR(x) change the variable's own text;
-- a copy taken before must not see it, and every SUBSTR edge still holds.
DECLARE
  v VARCHAR2(30) := 'abcdefgh';
  w VARCHAR2(30);
  p PLS_INTEGER := -3;
  none PLS_INTEGER;
  n NUMBER := 1.5;
BEGIN
  w := v;
  v := SUBSTR(v, 3);
  DBMS_OUTPUT.PUT_LINE(v || ' ' || w); -- expect: cdefgh abcdefgh
  v := SUBSTR(v, 2, 3);
  DBMS_OUTPUT.PUT_LINE(v); -- expect: def
  v := SUBSTR(v, p);
  DBMS_OUTPUT.PUT_LINE(v); -- expect: def
  v := SUBSTR(v, 0, 2);
  DBMS_OUTPUT.PUT_LINE(v); -- expect: de
  v := SUBSTR(v, 2, 99);
  DBMS_OUTPUT.PUT_LINE(v); -- expect: e
  FOR c IN 1 .. 5 LOOP
    v := 'abc';
    CASE c
      WHEN 1 THEN v := SUBSTR(v, 4);
      WHEN 2 THEN v := SUBSTR(v, -4);
      WHEN 3 THEN v := SUBSTR(v, 1, 0);
      WHEN 4 THEN v := SUBSTR(v, none);
      WHEN 5 THEN v := SUBSTR(v, 2, none);
    END CASE;
    DBMS_OUTPUT.PUT_LINE(c || ':' || NVL(v, 'null')); -- expect: 1:null
  END LOOP;                                             -- expect: 2:null
  v := 'abc';                                           -- expect: 3:null
  v := SUBSTR(v, '2');                                  -- expect: 4:null
  DBMS_OUTPUT.PUT_LINE(v);                              -- expect: 5:null
  -- expect: bc
  v := NULL;
  v := v || TO_CHAR(-12);
  w := v;
  v := v || TO_CHAR(n);
  v := v || TO_CHAR(none);
  v := v || 7;
  DBMS_OUTPUT.PUT_LINE(v || ' ' || w); -- expect: -121.57 -12
END;
/
DECLARE
  v VARCHAR2(5) NOT NULL := 'abc';
BEGIN
  v := SUBSTR(v, 9);
EXCEPTION
  WHEN VALUE_ERROR THEN DBMS_OUTPUT.PUT_LINE(v || ' ' || SQLERRM); -- expect: abc ORA-06502: PL/SQL: numeric or value error
END;
/
DECLARE
  c CHAR(4) := 'ab';
BEGIN
  c := SUBSTR(c, 2);
  DBMS_OUTPUT.PUT_LINE('[' || c || ']'); -- expect: [b   ]
END;
/
